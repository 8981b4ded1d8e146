/*
 * Fills buffers from OpenSSL's random generator, unless a living ScopedFailingRandom has set a
 * status to return instead.
 */
#include "platform/cryptography/SecRandom.h"

#include <openssl/rand.h>

#include <atomic>

#include "platform/foundation/Numeric.h"

namespace platform {
namespace {

// Shared by all threads; errSecSuccess means that no failure is forced.
std::atomic<int> failingStatus{errSecSuccess};

}  // namespace

int SecRandomCopyBytes(std::span<std::uint8_t> bytes) {
  if (int status = failingStatus.load(); status != errSecSuccess) return status;
  auto count = checkedCast<int>(bytes.size());
  if (!count) return errSecAllocate;
  // A forced failure comes before this, even for an empty buffer.
  if (bytes.empty()) return errSecSuccess;
  return RAND_bytes(bytes.data(), *count) == 1 ? errSecSuccess : errSecAllocate;
}

ScopedFailingRandom::ScopedFailingRandom(int status) { failingStatus = status; }

ScopedFailingRandom::~ScopedFailingRandom() { failingStatus = errSecSuccess; }

}  // namespace platform
