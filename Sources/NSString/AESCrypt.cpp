/*
 * Turns ciphertext back into text by two routes. GCM goes through CryptoKit, whose errors become
 * an empty result, while CBC and ECB check their sizes and share one helper that runs the cipher
 * and prints its status on failure. Both routes end in the same UTF-8 check.
 */
#include "Sources/NSString/AESCrypt.h"

#include <span>

#include "Sources/NSString/AESCipher.h"
#include "platform/cryptography/AESGCM.h"
#include "platform/cryptography/CryptoKitError.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UTF16Text.h"

namespace NSString::AESCrypt {
namespace {

// Bytes that decrypt but are not UTF-8 give none, and nothing is printed for them.
std::optional<std::string> utf8Text(const platform::Bytes& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!platform::UTF16Text::isValidUTF8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> decrypted(const platform::Bytes& key, platform::CCOptions options,
                                     std::optional<std::span<const std::uint8_t>> iv,
                                     std::span<const std::uint8_t> ciphertext, const std::string& failureMessage) {
  AESCipherResult result = runAESCipher(platform::kCCDecrypt, options, key, iv, ciphertext);
  if (result.status != platform::kCCSuccess) {
    platform::PrintLine(failureMessage + std::to_string(result.status));
    return std::nullopt;
  }
  return utf8Text(result.output);
}

}  // namespace

std::optional<std::string> decrypt(const platform::Bytes& box, const platform::SymmetricKey& key) {
  try {
    // Both steps stay inside the try: building the box can throw on its length, and opening it on
    // a failed tag.
    return utf8Text(platform::AES::GCM::open(platform::AES::GCM::SealedBox(box), key));
  } catch (const platform::CryptoKitError&) {
    return std::nullopt;
  }
}

std::optional<std::string> cbcDecrypt(const platform::Bytes& data, const platform::Bytes& key) {
  // The length check must come before the split below, as taking the first 16 bytes of a shorter
  // span is undefined.
  if (data.size() < platform::kCCBlockSizeAES128 || !isAESKeySize(key.size())) {
    platform::PrintLine("AESCrypt cbcDecrypt invalid params");
    return std::nullopt;
  }
  const std::span<const std::uint8_t> all(data);
  // For 48 bytes of data, bytes 0 to 15 are the IV and 16 to 47 the ciphertext.
  return decrypted(key, platform::kCCOptionPKCS7Padding, all.first(platform::kCCBlockSizeAES128),
                   all.subspan(platform::kCCBlockSizeAES128), "AESCrypt cbcDecrypt failed : ");
}

std::optional<std::string> ecbDecrypt(const platform::Bytes& data, const platform::Bytes& key) {
  if (!isAESKeySize(key.size())) {
    platform::PrintLine("AESCrypt ecbDecrypt invalid params");
    return std::nullopt;
  }
  // ECB chains no blocks, so there is no IV and all the data is ciphertext.
  return decrypted(key, platform::kCCOptionPKCS7Padding | platform::kCCOptionECBMode, std::nullopt, data,
                   "AESCrypt ecbDecrypt failed : ");
}

}  // namespace NSString::AESCrypt
