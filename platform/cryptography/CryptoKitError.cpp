/*
 * Turns an error code into the message that what() returns, built once in the constructor, while
 * the code and the underlying status are also kept as values.
 */
#include "platform/cryptography/CryptoKitError.h"

namespace platform {
namespace {

std::string describe(CryptoKitError::Code code, std::int32_t underlying) {
  switch (code) {
    case CryptoKitError::Code::incorrectKeySize:
      return "CryptoKit.CryptoKitError.incorrectKeySize";
    case CryptoKitError::Code::incorrectParameterSize:
      return "CryptoKit.CryptoKitError.incorrectParameterSize";
    case CryptoKitError::Code::authenticationFailure:
      return "CryptoKit.CryptoKitError.authenticationFailure";
    case CryptoKitError::Code::underlyingCoreCryptoError:
      // Only this message shows the status: -1 ends it with "(error: -1)".
      return "CryptoKit.CryptoKitError.underlyingCoreCryptoError(error: " + std::to_string(underlying) + ")";
  }
  // Reached only by a value outside the enumerators.
  return "CryptoKit.CryptoKitError";
}

}  // namespace

CryptoKitError::CryptoKitError(Code code, std::int32_t underlying)
    : std::runtime_error(describe(code, underlying)), code_(code), underlying_(underlying) {}

}  // namespace platform
