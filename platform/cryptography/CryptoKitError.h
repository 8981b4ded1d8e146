#pragma once
// CryptoKitError: what CryptoKit's throwing calls throw.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class CryptoKitError : public std::runtime_error {
 public:
  enum class Code { incorrectKeySize, incorrectParameterSize, authenticationFailure, underlyingCoreCryptoError };

  // `underlying` is the status of the failed primitive, for underlyingCoreCryptoError.
  explicit CryptoKitError(Code code, std::int32_t underlying = 0);

  Code code() const { return code_; }
  std::int32_t underlyingError() const { return underlying_; }

 private:
  Code code_;
  std::int32_t underlying_;
};

}  // namespace platform
