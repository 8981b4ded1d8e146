#pragma once
// CryptoKit's SymmetricKey: key bytes of any length; AES takes 128, 192 or 256 bits.

#include <cstddef>

#include "platform/foundation/Value.h"

namespace platform {

enum class SymmetricKeySize : std::size_t { bits128 = 128, bits192 = 192, bits256 = 256 };

class SymmetricKey {
 public:
  explicit SymmetricKey(Bytes data) : bytes_(std::move(data)) {}
  // A fresh random key; throws CryptoKitError when the random generator fails.
  explicit SymmetricKey(SymmetricKeySize size);

  std::size_t bitCount() const { return bytes_.size() * 8; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace platform
