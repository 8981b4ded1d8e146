/*
 * Checks Base64 against known vectors in both directions and makes sure that decoding refuses
 * malformed text.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"

namespace platform {
namespace {

TEST(Base64Test, KnownVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
  };
  for (const auto& [plain, encoded] : vectors) {
    const Bytes bytes(plain.begin(), plain.end());
    EXPECT_EQ(Base64::encode(bytes), encoded);
    EXPECT_EQ(Base64::decode(encoded), bytes) << encoded;
  }
  // Given as Bytes because a std::string built from a literal would stop at the zero byte.
  EXPECT_EQ(Base64::encode(Bytes{0xFF, 0xFE, 0x00}), "//4A");
  EXPECT_EQ(Base64::decode("//4A"), (Bytes{0xFF, 0xFE, 0x00}));
}

TEST(Base64Test, RefusesAnythingButWholePaddedGroups) {
  // Padding may only close the whole text: "Zg==" decodes, but "Zg==Zg==" is refused although both
  // halves are valid. Line breaks and spaces are refused, not skipped.
  for (const char* bad : {"Zg", "Zg=", "Zm9v\n", "Zm 9v", "Z===", "====", "Zg==Zg==", "Zm9v!A==", "Zm=v"})
    EXPECT_FALSE(Base64::decode(bad)) << bad;
}

}  // namespace
}  // namespace platform
