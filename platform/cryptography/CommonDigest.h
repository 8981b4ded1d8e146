#pragma once
// CommonCrypto's one-shot digests.

#include <array>
#include <cstdint>
#include <span>

namespace platform {

inline constexpr std::size_t CC_MD5_DIGEST_LENGTH = 16;

// MD5 stays for formats that still use it; it is broken for anything that needs collision
// resistance.
std::array<std::uint8_t, CC_MD5_DIGEST_LENGTH> CC_MD5(std::span<const std::uint8_t> data);

}  // namespace platform
