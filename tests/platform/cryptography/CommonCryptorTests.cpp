/*
 * Tests the one-shot CCCrypt call for AES in ECB and CBC mode: published vectors, padding, status
 * codes and the default IV. crypt() wraps the call, supplies an output buffer and returns status
 * and bytes together as an Outcome. Tests that need the reported length after a failure call
 * CCCrypt directly, because the wrapper drops it.
 */
#include <gtest/gtest.h>

#include "platform/cryptography/CommonCryptor.h"
#include "tests/platform/cryptography/Hex.h"

namespace platform {
namespace {

using cryptotest::fromHex;
using cryptotest::toHex;

// The output is empty unless the status is success, so leftover buffer content cannot be mistaken
// for a result.
struct Outcome {
  CCCryptorStatus status;
  Bytes output;
};

// Runs one operation with an output buffer of "room" bytes. The default of 64 holds the longest
// successful result here, 32 bytes of text plus a 16-byte padding block; a smaller value provokes
// the buffer error.
Outcome crypt(CCOperation op, CCOptions options, const Bytes& key, std::optional<Bytes> iv, const Bytes& input,
              size_t room = 64) {
  Bytes output(room);
  size_t moved = 0;
  std::optional<std::span<const std::uint8_t>> ivBytes;
  // The span only views the IV. That holds because iv is a by-value parameter and lives until the
  // function returns.
  if (iv) ivBytes = std::span<const std::uint8_t>(*iv);
  CCCryptorStatus status = CCCrypt(op, kCCAlgorithmAES, options, key, ivBytes, input, output, &moved);
  // Cuts the buffer down to the bytes written. Otherwise a 16-byte result would compare as 64
  // bytes with zeros at the end.
  output.resize(status == kCCSuccess ? moved : 0);
  return {status, output};
}

const Bytes fipsKey = fromHex("000102030405060708090a0b0c0d0e0f");

TEST(CommonCryptorTest, MatchesTheStandardsVectors) {
  // FIPS-197 C.1 (ECB, one block) and SP 800-38A F.2.1 (CBC, first block), without padding.
  EXPECT_EQ(
      toHex(crypt(kCCEncrypt, kCCOptionECBMode, fipsKey, std::nullopt, fromHex("00112233445566778899aabbccddeeff"))
                .output),
      "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(toHex(crypt(kCCEncrypt, 0, fromHex("2b7e151628aed2a6abf7158809cf4f3c"),
                        fromHex("000102030405060708090a0b0c0d0e0f"), fromHex("6bc1bee22e409f96e93d7e117393172a"))
                      .output),
            "7649abac8119b246cee98e9b12e9197d");
  // Padding adds a whole block to a whole-block input, and the decryption takes it off again.
  Outcome padded = crypt(kCCEncrypt, kCCOptionPKCS7Padding | kCCOptionECBMode, fipsKey, std::nullopt,
                         fromHex("00112233445566778899aabbccddeeff"));
  // 16 bytes of input and 16 of padding. A full block is added even when the input fits exactly,
  // so that the decryption always finds padding to remove.
  ASSERT_EQ(padded.output.size(), 32u);
  // In ECB each block is encrypted by itself, so the padding block leaves the first one equal to
  // the unpadded vector.
  EXPECT_EQ(toHex(Bytes(padded.output.begin(), padded.output.begin() + 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(
      toHex(crypt(kCCDecrypt, kCCOptionPKCS7Padding | kCCOptionECBMode, fipsKey, std::nullopt, padded.output).output),
      "00112233445566778899aabbccddeeff");
}

TEST(CommonCryptorTest, RefusesWithThePlatformsStatusNumbers) {
  const Bytes block(16, 0x41);
  // One refused call: its arguments, the buffer size and the expected status. "what" names the row
  // in a failure.
  struct Case {
    const char* what;
    CCOperation op;
    CCOptions options;
    Bytes key;
    std::optional<Bytes> iv;
    Bytes input;
    size_t room;
    CCCryptorStatus status;
  };
  // The rows isolate one refusal each. An absent IV is not an error, which is why most rows can
  // leave it out, while one of 8 or 17 bytes is. In the last row, 16 bytes of input need 32 of
  // output with padding, but the buffer has 16.
  const Case cases[] = {
      {"20-byte key", kCCEncrypt, kCCOptionPKCS7Padding, Bytes(20), std::nullopt, block, 64, kCCKeySizeError},
      {"short IV", kCCEncrypt, kCCOptionPKCS7Padding, fipsKey, Bytes(8), block, 64, kCCParamError},
      {"long IV", kCCEncrypt, kCCOptionPKCS7Padding, fipsKey, Bytes(17), block, 64, kCCParamError},
      {"unknown option", kCCEncrypt, 0x8, fipsKey, std::nullopt, block, 64, kCCParamError},
      {"unknown operation", 7, kCCOptionPKCS7Padding, fipsKey, std::nullopt, block, 64, kCCParamError},
      {"part of a block, no padding", kCCEncrypt, 0, fipsKey, std::nullopt, Bytes(5), 64, kCCAlignmentError},
      {"ciphertext not whole blocks", kCCDecrypt, kCCOptionPKCS7Padding, fipsKey, std::nullopt, Bytes(17), 64,
       kCCAlignmentError},
      {"no ciphertext", kCCDecrypt, kCCOptionPKCS7Padding, fipsKey, std::nullopt, Bytes{}, 64, kCCDecodeError},
      {"padding that does not check out", kCCDecrypt, kCCOptionPKCS7Padding | kCCOptionECBMode, fipsKey, std::nullopt,
       block, 64, kCCDecodeError},
      {"no room", kCCEncrypt, kCCOptionPKCS7Padding, fipsKey, std::nullopt, block, 16, kCCBufferTooSmall},
  };
  for (const auto& c : cases)
    EXPECT_EQ(crypt(c.op, c.options, c.key, c.iv, c.input, c.room).status, c.status) << c.what;

  // Called without the wrapper, since "needed" has to be read after a failure: the length argument
  // then reports the required size, not bytes written.
  Bytes output(16);
  size_t needed = 0;
  EXPECT_EQ(CCCrypt(kCCEncrypt, kCCAlgorithmAES, kCCOptionPKCS7Padding, fipsKey, std::nullopt, block, output, &needed),
            kCCBufferTooSmall);
  EXPECT_EQ(needed, 32u) << "says how much room it needs";
  // An algorithm number the call does not handle has its own status, apart from the one for bad
  // parameters.
  EXPECT_EQ(CCCrypt(kCCEncrypt, 3, 0, fipsKey, std::nullopt, block, output, &needed), kCCUnimplemented);
}

TEST(CommonCryptorTest, CBCWithoutAnIVStartsFromZeros) {
  // Two equal blocks: long enough to show how the modes treat repetition.
  const Bytes text(32, 0x42);
  // Leaving the IV out must equal passing 16 zero bytes. With padding, each result is 32 + 16 = 48
  // bytes long.
  EXPECT_EQ(crypt(kCCEncrypt, kCCOptionPKCS7Padding, fipsKey, std::nullopt, text).output,
            crypt(kCCEncrypt, kCCOptionPKCS7Padding, fipsKey, Bytes(16, 0), text).output);
  // No padding here, so the output is exactly two blocks and can be compared half against half.
  // CBC would mix the first ciphertext block into the second.
  const Outcome ecb = crypt(kCCEncrypt, kCCOptionECBMode, fipsKey, std::nullopt, text);
  EXPECT_EQ(Bytes(ecb.output.begin(), ecb.output.begin() + 16), Bytes(ecb.output.begin() + 16, ecb.output.end()))
      << "ECB gives equal blocks for equal blocks";
}

}  // namespace
}  // namespace platform
