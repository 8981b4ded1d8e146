/*
 * Feeds a text's bytes to digests, Base64 and ciphers without changing their encoding. The digests
 * end in hexOf, and CBC and ECB share one helper for the key check, the cipher run and the printed
 * failures. GCM takes its own path and reports nothing but an empty result. The system version
 * decides which digest code runs.
 */
#include "Sources/NSString/Crypto.h"

#include <span>

#include "Sources/NSString/AESCipher.h"
#include "platform/cryptography/AESGCM.h"
#include "platform/cryptography/CommonDigest.h"
#include "platform/cryptography/CryptoKitError.h"
#include "platform/cryptography/Digests.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UTF16Text.h"

namespace NSString {
namespace {

constexpr platform::OperatingSystemVersion cryptoKitVersion{10, 15, 0};

// A view of the text's own storage, not a copy: the text must outlive it and stay unchanged
// meanwhile.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The high half of each byte comes first, so 0x3A gives "3a" or "3A", and N bytes give 2N digits.
template <std::size_t N>
std::string hexOf(const std::array<std::uint8_t, N>& digest, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : digest) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

bool hasCryptoKit() { return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion(cryptoKitVersion); }

std::array<std::uint8_t, 16> md5(const std::string& text) {
  // Both branches compute the same digest, so the result does not depend on the system version.
  return hasCryptoKit() ? platform::Insecure::MD5::hash(bytesOf(text)) : platform::CC_MD5(bytesOf(text));
}

std::optional<platform::Bytes> encrypted(const std::string& text, const platform::Bytes& key,
                                         platform::CCOptions options, std::optional<std::span<const std::uint8_t>> iv,
                                         const char* keySizeMessage) {
  // Only the key size is checked here; other bad parameters show up as the cipher's status below.
  if (!isAESKeySize(key.size())) {
    platform::PrintLine(keySizeMessage);
    return std::nullopt;
  }
  AESCipherResult result = runAESCipher(platform::kCCEncrypt, options, key, iv, bytesOf(text));
  if (result.status != platform::kCCSuccess) {
    platform::PrintLine("AES encryption failed with status : " + std::to_string(result.status));
    return std::nullopt;
  }
  // The explicit move is needed because a member of a local is not moved by a plain return.
  return std::move(result.output);
}

}  // namespace

std::string md5Lower(const std::string& text) { return hexOf(md5(text), false); }

std::string md5Upper(const std::string& text) { return hexOf(md5(text), true); }

std::string sha256(const std::string& text) {
  // Unlike MD5 there is no second implementation to fall back on here.
  if (!hasCryptoKit()) return "";
  return hexOf(platform::SHA256::hash(bytesOf(text)), false);
}

std::string base64Encode(const std::string& text) {
  return platform::Base64::encode(platform::Bytes(text.begin(), text.end()));
}

std::string base64Decode(const std::string& text) {
  auto bytes = platform::Base64::decode(text);
  if (!bytes) return "";
  std::string decoded(bytes->begin(), bytes->end());
  // An empty result can therefore mean a failure or an empty text, and callers cannot tell which.
  return platform::UTF16Text::isValidUTF8(decoded) ? decoded : "";
}

std::optional<platform::Bytes> aesEncrypt(const std::string& text, const platform::SymmetricKey& key) {
  try {
    return platform::AES::GCM::seal(platform::Bytes(text.begin(), text.end()), key).combined();
  } catch (const platform::CryptoKitError&) {
    return std::nullopt;
  }
}

// The result lacks the IV, but AESCrypt::cbcDecrypt expects it in front, so a caller must join the
// two before decrypting there. Padding always adds at least one byte: 5 bytes of text give 16, and
// 16 give 32.
std::optional<platform::Bytes> aesCBCEncrypt(const std::string& text, const platform::Bytes& key,
                                             const platform::Bytes& iv) {
  // The IV goes to the cipher with its length, so one that is not a whole block is refused
  // there (kCCParamError) rather than read past its end.
  return encrypted(text, key, platform::kCCOptionPKCS7Padding, std::span<const std::uint8_t>(iv),
                   "aesCBCEncrypt invalid aes key size");
}

std::optional<platform::Bytes> aesECBEncrypt(const std::string& text, const platform::Bytes& key) {
  // No IV is passed, so the same text and key give the same ciphertext each time.
  return encrypted(text, key, platform::kCCOptionPKCS7Padding | platform::kCCOptionECBMode, std::nullopt,
                   "aesECBEncrypt invalid aes key size");
}

}  // namespace NSString
