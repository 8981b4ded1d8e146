#pragma once
// CryptoKit's AES.GCM: 12-byte random nonces, 16-byte tags, no additional data here. The
// combined form of a sealed box is nonce, ciphertext, tag.

#include "platform/cryptography/SymmetricKey.h"
#include "platform/foundation/Value.h"

namespace platform::AES::GCM {

inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;

class SealedBox {
 public:
  // Throws CryptoKitError (incorrectParameterSize) for fewer than 28 bytes.
  explicit SealedBox(const Bytes& combined);
  SealedBox(Bytes nonce, Bytes ciphertext, Bytes tag);

  const Bytes& nonce() const { return nonce_; }
  const Bytes& ciphertext() const { return ciphertext_; }
  const Bytes& tag() const { return tag_; }
  Bytes combined() const;

 private:
  Bytes nonce_;
  Bytes ciphertext_;
  Bytes tag_;
};

// Throws CryptoKitError: incorrectKeySize for a key AES does not take, underlyingCoreCryptoError
// when the random generator or the cipher fails.
SealedBox seal(const Bytes& plaintext, const SymmetricKey& key);
// Throws CryptoKitError: incorrectKeySize, or authenticationFailure for a wrong key or any
// changed byte.
Bytes open(const SealedBox& box, const SymmetricKey& key);

}  // namespace platform::AES::GCM
