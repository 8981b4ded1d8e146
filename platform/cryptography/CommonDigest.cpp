/*
 * Offers the MD5 of Insecure::MD5 under its CommonCrypto name, adding nothing.
 */
#include "platform/cryptography/CommonDigest.h"

#include "platform/cryptography/Digests.h"

namespace platform {

std::array<std::uint8_t, CC_MD5_DIGEST_LENGTH> CC_MD5(std::span<const std::uint8_t> data) {
  return Insecure::MD5::hash(data);
}

}  // namespace platform
