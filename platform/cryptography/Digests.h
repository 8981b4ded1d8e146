#pragma once
// CryptoKit's hash functions: Insecure.MD5 (kept for formats that still use it; it is broken
// for anything that needs collision resistance) and SHA256.

#include <array>
#include <cstdint>
#include <span>

namespace platform {

namespace Insecure::MD5 {
std::array<std::uint8_t, 16> hash(std::span<const std::uint8_t> data);
}  // namespace Insecure::MD5

namespace SHA256 {
std::array<std::uint8_t, 32> hash(std::span<const std::uint8_t> data);
}  // namespace SHA256

}  // namespace platform
