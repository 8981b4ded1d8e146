/*
 * Checks digests, Base64 and AES in GCM, CBC and ECB mode with fixed expected values, round trips
 * and broken input. Encryption results go straight into the matching AESCrypt decryption, except
 * for CBC, where the caller has to put the IV in front of the ciphertext first. Log capture shows
 * which failures print a line and which stay silent. Failures come back as empty strings from the
 * digest and Base64 functions and as empty optionals from the AES ones.
 */
#include <gtest/gtest.h>

#include "Sources/NSString/AESCrypt.h"
#include "Sources/NSString/Crypto.h"
#include "platform/cryptography/SecRandom.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace NSString {
namespace {

using platform::Bytes;
using platform::SymmetricKey;

// The three lengths AES accepts for a key, followed by an IV of one 16-byte block.
const Bytes key16(16, 0x11);
const Bytes key24(24, 0x22);
const Bytes key32(32, 0x33);
const Bytes iv(16, 0x44);

TEST(CryptoTest, DigestsOfTheUTF8Bytes) {
  testsupport::TemporaryRoot root;
  EXPECT_EQ(md5Lower("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5Upper("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // One character but three UTF-8 bytes, E4 B8 AD, so hashing any other encoding of it would give
  // a different digest.
  EXPECT_EQ(md5Lower("\u4E2D"), "aed1dfbc31703955e64806b799b67645");
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  testsupport::useSystemVersion(root, "10.14.6");
  EXPECT_EQ(sha256("abc"), "") << "no SHA-256 before macOS 10.15";
  EXPECT_EQ(md5Lower("abc"), "900150983cd24fb0d6963f7d28e17f72") << "the older digest gives the same";
}

TEST(CryptoTest, Base64BothWays) {
  EXPECT_EQ(base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64Encode("\u4E2D"), "5Lit");
  EXPECT_EQ(base64Decode("5Lit"), "\u4E2D");
  EXPECT_EQ(base64Decode(base64Encode("long text, more than seventy-six characters, still without a line break in it")),
            "long text, more than seventy-six characters, still without a line break in it");
  // Decoding is strict: a line break, a blank, missing padding and foreign characters each spoil
  // the whole text instead of being skipped.
  for (const char* bad : {"Zm9v\nYmFy", "Zm9v YmFy", "Zm9", "/w==" /* 0xFF: not UTF-8 */, "!!!!"})
    EXPECT_EQ(base64Decode(bad), "") << bad;
}

TEST(CryptoTest, GCMBoxesAreFreshEachTimeAndOpenOnlyUnchanged) {
  const SymmetricKey key(platform::SymmetricKeySize::bits256);
  auto first = aesEncrypt("Akku bei 80 %", key);
  auto second = aesEncrypt("Akku bei 80 %", key);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // A box is the 12-byte nonce, the ciphertext as long as the text, and the 16-byte tag: 12 + 13 +
  // 16 = 41 bytes here.
  EXPECT_EQ(first->size(), 12 + std::string("Akku bei 80 %").size() + 16);
  EXPECT_EQ(AESCrypt::decrypt(*first, key), "Akku bei 80 %");
  EXPECT_EQ(AESCrypt::decrypt(*second, key), "Akku bei 80 %");
  Bytes changed = *first;
  // Index 14 lies behind the nonce, in the third ciphertext byte; a single flipped bit is enough
  // for the tag check to fail.
  changed[14] ^= 0x80;
  EXPECT_EQ(AESCrypt::decrypt(changed, key), std::nullopt);
  // One byte less than the 28 that nonce and tag need even for an empty text.
  EXPECT_EQ(AESCrypt::decrypt(Bytes(27), key), std::nullopt);
  EXPECT_EQ(AESCrypt::decrypt(*first, SymmetricKey(Bytes(32, 0))), std::nullopt);
  EXPECT_EQ(aesEncrypt("x", SymmetricKey(Bytes(20))), std::nullopt);
  auto empty = aesEncrypt("", key);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 28u);
  EXPECT_EQ(AESCrypt::decrypt(*empty, key), "");
}

TEST(CryptoTest, GCMWithoutRandomBytesEncryptsNothing) {
  // A box needs a fresh nonce, so when no random bytes can be had the result is empty rather than
  // a box with a predictable nonce.
  platform::ScopedFailingRandom failing;
  EXPECT_EQ(aesEncrypt("text", SymmetricKey(Bytes(16, 1))), std::nullopt);
}

TEST(CryptoTest, CBCAndECBRoundTripsAndPadding) {
  platform::ScopedLogCapture output;
  for (const Bytes& key : {key16, key24, key32}) {
    SCOPED_TRACE(key.size());
    // Padding is added in every case: an empty text grows to one block, and a text of exactly 16
    // bytes gets a second, full block of padding, giving 32.
    EXPECT_EQ(aesCBCEncrypt("", key, iv)->size(), 16u);
    EXPECT_EQ(aesECBEncrypt("", key)->size(), 16u);
    EXPECT_EQ(aesCBCEncrypt("0123456789abcdef", key, iv)->size(), 32u);
    EXPECT_EQ(aesECBEncrypt("0123456789abcdef", key)->size(), 32u);

    const Bytes cbc = *aesCBCEncrypt("Ladegrenze 80 %", key, iv);
    // aesCBCEncrypt returns the ciphertext alone, while cbcDecrypt takes the first 16 bytes of its
    // input as the IV, so the two have to be joined here.
    Bytes withIV = iv;
    withIV.insert(withIV.end(), cbc.begin(), cbc.end());
    EXPECT_EQ(AESCrypt::cbcDecrypt(withIV, key), "Ladegrenze 80 %");
    EXPECT_EQ(AESCrypt::ecbDecrypt(*aesECBEncrypt("Ladegrenze 80 %", key), key), "Ladegrenze 80 %");
  }
  // The text is the same 16-byte block twice; ECB encrypts blocks independently of each other, so
  // the two ciphertext blocks are equal.
  const Bytes ecb = *aesECBEncrypt("same 16 bytes!!!same 16 bytes!!!", key16);
  EXPECT_EQ(Bytes(ecb.begin(), ecb.begin() + 16), Bytes(ecb.begin() + 16, ecb.begin() + 32));
  // Passed straight, the ciphertext's first block is taken as the IV: the first plaintext block is lost.
  const Bytes straight = *aesCBCEncrypt("first block 16 bsecond block 16b", key16, iv);
  EXPECT_EQ(AESCrypt::cbcDecrypt(straight, key16), "second block 16b");
  EXPECT_TRUE(output.messages().empty());
}

TEST(CryptoTest, FailuresPrintOneLineEach) {
  struct Case {
    const char* what;
    std::function<bool()> call;
    std::string line;
  };
  const Bytes key20(20, 0x55);
  // Wrong key sizes are reported in words, while a wrong IV length gets as far as a status number.
  // An IV with nothing behind it passes the length check, which wants at least 16 bytes, and fails
  // only in the decryption itself.
  const Case cases[] = {
      {"CBC key size", [&] { return !aesCBCEncrypt("x", key20, iv); }, "aesCBCEncrypt invalid aes key size"},
      {"ECB key size", [&] { return !aesECBEncrypt("x", key20); }, "aesECBEncrypt invalid aes key size"},
      {"short IV", [&] { return !aesCBCEncrypt("x", key16, Bytes(8)); }, "AES encryption failed with status : -4300"},
      {"long IV", [&] { return !aesCBCEncrypt("x", key16, Bytes(32)); }, "AES encryption failed with status : -4300"},
      {"CBC data under a block", [&] { return !AESCrypt::cbcDecrypt(Bytes(15), key16); },
       "AESCrypt cbcDecrypt invalid params"},
      {"CBC key size on decrypt", [&] { return !AESCrypt::cbcDecrypt(Bytes(32), key20); },
       "AESCrypt cbcDecrypt invalid params"},
      {"CBC empty ciphertext", [&] { return !AESCrypt::cbcDecrypt(iv, key16); }, "AESCrypt cbcDecrypt failed : -4304"},
      {"CBC wrong key",
       [&] {
         // A wrong key shows up only through bad padding, which random data could pass by chance;
         // fixed keys, IV and text make the outcome the same on every run.
         Bytes data = iv;
         const Bytes cipher = *aesCBCEncrypt("secret", key16, iv);
         data.insert(data.end(), cipher.begin(), cipher.end());
         return !AESCrypt::cbcDecrypt(data, key32);
       },
       "AESCrypt cbcDecrypt failed : -4304"},
      {"ECB key size on decrypt", [&] { return !AESCrypt::ecbDecrypt(Bytes(16), key20); },
       "AESCrypt ecbDecrypt invalid params"},
      {"ECB partial block", [&] { return !AESCrypt::ecbDecrypt(Bytes(10), key16); },
       "AESCrypt ecbDecrypt failed : -4303"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so that the count of one record covers this call alone.
    platform::ScopedLogCapture output;
    EXPECT_TRUE(c.call()) << c.what;
    ASSERT_EQ(output.records().size(), 1u) << c.what;
    EXPECT_EQ(output.records()[0].channel, platform::LogRecord::Channel::Standard) << c.what;
    EXPECT_EQ(output.messages()[0], c.line) << c.what;
  }
}

TEST(CryptoTest, ADecryptionThatIsNotUTF8IsNothingAndSilent) {
  platform::ScopedLogCapture output;
  // Encrypt bytes that are not UTF-8 by going through a text that holds them.
  const std::string notText("\xFF\xFE", 2);
  // The decryption itself succeeds here; only turning the bytes into text fails, and that prints
  // nothing, unlike the failures above.
  EXPECT_EQ(AESCrypt::ecbDecrypt(*aesECBEncrypt(notText, key16), key16), std::nullopt);
  EXPECT_TRUE(output.messages().empty());
}

}  // namespace
}  // namespace NSString
