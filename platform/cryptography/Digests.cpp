#include "platform/cryptography/Digests.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace platform {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> digest(const EVP_MD* algorithm, std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, N> result{};
  unsigned int written = 0;
  // EVP_Digest fails only when the library cannot run the algorithm at all; a digest that
  // silently came out as zeros would be worse than stopping.
  if (EVP_Digest(data.data(), data.size(), result.data(), &written, algorithm, nullptr) != 1 || written != N)
    std::abort();
  return result;
}

}  // namespace

std::array<std::uint8_t, 16> Insecure::MD5::hash(std::span<const std::uint8_t> data) {
  return digest<16>(EVP_md5(), data);
}

std::array<std::uint8_t, 32> SHA256::hash(std::span<const std::uint8_t> data) { return digest<32>(EVP_sha256(), data); }

}  // namespace platform
