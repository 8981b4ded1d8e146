/*
 * Covers sealing and opening with AES-GCM: a published vector, round trips, tampering, wrong sizes
 * and a failing random generator. seal() draws a new nonce and yields a SealedBox, whose combined
 * form is nonce, ciphertext and tag in one run of bytes; a box can be rebuilt from that form and
 * passed to open(). Failures arrive as CryptoKitError, and failureOf() turns the exception into a
 * code that can be compared.
 */
#include <gtest/gtest.h>

#include "platform/cryptography/AESGCM.h"
#include "platform/cryptography/CryptoKitError.h"
#include "platform/cryptography/SecRandom.h"
#include "tests/platform/cryptography/Hex.h"

namespace platform::AES::GCM {
namespace {

using cryptotest::fromHex;
using cryptotest::toHex;

// Runs the call and returns the code of the CryptoKitError it throws. If nothing is thrown, the
// test is marked as failed and the returned code merely satisfies the signature. Exceptions of
// other types pass through to the test framework.
CryptoKitError::Code failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CryptoKitError& error) {
    return error.code();
  }
  ADD_FAILURE() << "no CryptoKitError";
  return CryptoKitError::Code::underlyingCoreCryptoError;
}

TEST(AESGCMTest, OpensTheStandardsVectorAndSealsWithFreshNonces) {
  // The GCM specification's test case 2: zero key, zero nonce, one zero block.
  const SymmetricKey zeroKey(Bytes(16, 0));
  const SealedBox vector(Bytes(12, 0), fromHex("0388dace60b6a392f328c2b971b2fe78"),
                         fromHex("ab6e47d42cec13bdf53a67b21257bddf"));
  EXPECT_EQ(open(vector, zeroKey), Bytes(16, 0));

  const SymmetricKey key(SymmetricKeySize::bits256);
  EXPECT_EQ(key.bitCount(), 256u);
  const Bytes text{'s', 'e', 'c', 'r', 'e', 't'};
  const SealedBox first = seal(text, key);
  const SealedBox second = seal(text, key);
  // The same text under the same key must not reuse a nonce, as GCM loses its protection when one
  // repeats.
  EXPECT_NE(first.nonce(), second.nonce());
  // 12 bytes of nonce, 6 of text and 16 of tag: 34 in all, as GCM adds no padding.
  EXPECT_EQ(first.combined().size(), 12 + text.size() + 16);
  EXPECT_EQ(open(SealedBox(first.combined()), key), text);
  // An empty text still has a tag to verify and opens as empty, not as an error.
  EXPECT_EQ(open(seal({}, key), key), Bytes{});
}

TEST(AESGCMTest, FailuresAreCryptoKitErrors) {
  const SymmetricKey key(Bytes(32, 7));
  const Bytes box = seal({'a', 'b'}, key).combined();
  // Flips one bit in each of the 12 + 2 + 16 = 30 bytes in turn, so a change to nonce, ciphertext
  // or tag is noticed alike.
  for (size_t at = 0; at < box.size(); ++at) {
    Bytes changed = box;
    changed[at] ^= 0x01;
    EXPECT_EQ(failureOf([&] { open(SealedBox(changed), key); }), CryptoKitError::Code::authenticationFailure) << at;
  }
  EXPECT_EQ(failureOf([&] { open(SealedBox(box), SymmetricKey(Bytes(32, 8))); }),
            CryptoKitError::Code::authenticationFailure);
  // Nonce and tag alone take 12 + 16 = 28 bytes, so 27 cannot be a box.
  EXPECT_EQ(failureOf([&] { SealedBox(Bytes(27)); }), CryptoKitError::Code::incorrectParameterSize);
  // A 20-byte key can be constructed; its size is refused only on use, when sealing and when
  // opening.
  EXPECT_EQ(failureOf([&] { seal({}, SymmetricKey(Bytes(20))); }), CryptoKitError::Code::incorrectKeySize);
  EXPECT_EQ(failureOf([&] { open(SealedBox(box), SymmetricKey(Bytes(20))); }), CryptoKitError::Code::incorrectKeySize);
}

TEST(AESGCMTest, AFailingRandomGeneratorSealsNothing) {
  const SymmetricKey key(Bytes(16, 1));
  // The key above is made from given bytes and needs no randomness, so the nonce is what fails
  // inside seal().
  ScopedFailingRandom failing;
  try {
    seal({'x'}, key);
    ADD_FAILURE() << "sealed without a nonce";
  } catch (const CryptoKitError& error) {
    EXPECT_EQ(error.code(), CryptoKitError::Code::underlyingCoreCryptoError);
    EXPECT_EQ(error.underlyingError(), errSecAllocate);
  }
  // Still within the failing scope: generating a key draws on the same generator and throws too.
  EXPECT_THROW(SymmetricKey{SymmetricKeySize::bits128}, CryptoKitError);
}

}  // namespace
}  // namespace platform::AES::GCM
