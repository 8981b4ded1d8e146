/*
 * Checks MD5 and SHA-256 against well-known digests of three texts by turning each result into
 * lowercase hex and comparing strings. Both MD5 entry points get the same input, so they must
 * agree with each other as well as with the table.
 */
#include <gtest/gtest.h>

#include "platform/cryptography/CommonDigest.h"
#include "platform/cryptography/Digests.h"
#include "tests/platform/cryptography/Hex.h"

namespace platform {
namespace {

using cryptotest::toHex;

// The span only borrows the string's storage, so the text must outlive it; the table entries
// passed here last for the whole test.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(DigestsTest, KnownVectors) {
  struct Case {
    std::string text, md5, sha256;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toHex(Insecure::MD5::hash(bytesOf(c.text))), c.md5) << c.text;
    EXPECT_EQ(toHex(CC_MD5(bytesOf(c.text))), c.md5) << c.text;
    EXPECT_EQ(toHex(SHA256::hash(bytesOf(c.text))), c.sha256) << c.text;
  }
}

}  // namespace
}  // namespace platform
