#pragma once
// Digests, Base64 and AES encryption of a text's UTF-8 bytes; the decryptions are in
// AESCrypt.h. No key, IV or nonce is built in: every one comes from the caller.
//
// Of the three ciphers only GCM is authenticated. CBC without a MAC and ECB (which gives equal
// blocks for equal plaintext blocks) stay for compatibility with data that already uses them,
// as does MD5, which is broken for anything that needs collision resistance.

#include <optional>
#include <string>

#include "platform/cryptography/SymmetricKey.h"
#include "platform/foundation/Value.h"

namespace NSString {

// 32 hexadecimal digits of the MD5 digest.
std::string md5Lower(const std::string& text);
std::string md5Upper(const std::string& text);
// 64 lower-case hexadecimal digits of the SHA-256 digest; the empty text on systems older than
// macOS 10.15, which lack it.
std::string sha256(const std::string& text);
// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(const std::string& text);
// The Base64 text decoded, as UTF-8; the empty text when either step fails (a blank or a line
// break in the text fails too).
std::string base64Decode(const std::string& text);

// The AES-GCM box (12-byte nonce, ciphertext, 16-byte tag) under a 128, 192 or 256-bit key,
// with a fresh random nonce; none, silently, for another key size or a failing generator.
std::optional<platform::Bytes> aesEncrypt(const std::string& text, const platform::SymmetricKey& key);
// AES-CBC with PKCS #7 padding; the ciphertext alone, without the IV. The key is 16, 24 or 32
// bytes and the IV exactly 16; otherwise none, with a line on standard output.
std::optional<platform::Bytes> aesCBCEncrypt(const std::string& text, const platform::Bytes& key,
                                             const platform::Bytes& iv);
// AES-ECB with PKCS #7 padding; none, with a line on standard output, for a key that is not
// 16, 24 or 32 bytes.
std::optional<platform::Bytes> aesECBEncrypt(const std::string& text, const platform::Bytes& key);

}  // namespace NSString
