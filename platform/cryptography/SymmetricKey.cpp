/*
 * Sizes the key's buffer from the bit count, 256 bits giving 32 bytes, and fills it in place or
 * throws.
 */
#include "platform/cryptography/SymmetricKey.h"

#include "platform/cryptography/CryptoKitError.h"
#include "platform/cryptography/SecRandom.h"

namespace platform {

SymmetricKey::SymmetricKey(SymmetricKeySize size) : bytes_(static_cast<std::size_t>(size) / 8) {
  if (int status = SecRandomCopyBytes(bytes_); status != errSecSuccess)
    throw CryptoKitError(CryptoKitError::Code::underlyingCoreCryptoError, status);
}

}  // namespace platform
