#pragma once
// SecRandomCopyBytes: bytes from the system's cryptographic random generator (OpenSSL's).

#include <cstdint>
#include <functional>
#include <span>

namespace platform {

inline constexpr int errSecSuccess = 0;
// What the platform answers when the generator cannot give bytes (errSecAllocate).
inline constexpr int errSecAllocate = -108;

// Fills `bytes`; anything but errSecSuccess means the bytes must not be used.
int SecRandomCopyBytes(std::span<std::uint8_t> bytes);

// Tests only: for the scope, the generator answers with this status and fills nothing.
class ScopedFailingRandom {
 public:
  explicit ScopedFailingRandom(int status = errSecAllocate);
  ~ScopedFailingRandom();
  ScopedFailingRandom(const ScopedFailingRandom&) = delete;
  ScopedFailingRandom& operator=(const ScopedFailingRandom&) = delete;
};

}  // namespace platform
