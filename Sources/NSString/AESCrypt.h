#pragma once
// The decryptions that match the AES encryptions of Crypto.h. Failures give none; the CBC and
// ECB ones also write one line on standard output.

#include <optional>
#include <string>

#include "platform/cryptography/SymmetricKey.h"
#include "platform/foundation/Value.h"

namespace NSString::AESCrypt {

// Opens a GCM box (nonce, ciphertext, tag); none for a box under 28 bytes, a wrong key, any
// changed byte, or a plaintext that is not UTF-8.
std::optional<std::string> decrypt(const platform::Bytes& box, const platform::SymmetricKey& key);
// `data` is the 16-byte IV followed by the ciphertext (CBC, PKCS #7 padding). Unauthenticated:
// kept for compatibility only.
std::optional<std::string> cbcDecrypt(const platform::Bytes& data, const platform::Bytes& key);
// ECB with PKCS #7 padding. Kept for compatibility only.
std::optional<std::string> ecbDecrypt(const platform::Bytes& data, const platform::Bytes& key);

}  // namespace NSString::AESCrypt
