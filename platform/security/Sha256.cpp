/*
 * Computes SHA-256 digests with OpenSSL: in one call for bytes in memory, in pieces of 64 KiB for
 * an open file, so that a large file does not have to fit in memory.
 */
#include "platform/security/Sha256.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

namespace platform {

namespace {

struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

Bytes sha256(const Bytes& bytes) {
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

std::optional<Bytes> sha256OfFile(int fd) {
  std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  std::array<unsigned char, 64 * 1024> chunk;
  off_t offset = 0;
  for (;;) {
    // pread is given its own offset, so the descriptor's position is neither used nor moved. A
    // short read only advances offset by what came; just a count of 0 ends the file.
    ssize_t count = pread(fd, chunk.data(), chunk.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(count)) != 1) return std::nullopt;
    offset += count;
  }
  Bytes digest(SHA256_DIGEST_LENGTH);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) return std::nullopt;
  return digest;
}

}  // namespace platform
