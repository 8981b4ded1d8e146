#pragma once
// Result codes of the code-signing services, with the values macOS gives them.

#include <cstdint>

namespace platform {

using OSStatus = std::int32_t;

inline constexpr OSStatus errSecSuccess = 0;
// A required argument is missing.
inline constexpr OSStatus errSecParam = -50;
// The code's file is missing or unreadable.
inline constexpr OSStatus errSecCSStaticCodeNotFound = -67068;
// The process has gone, or no longer runs the file it was started from.
inline constexpr OSStatus errSecCSNoSuchCode = -67065;
// No signature beside the code.
inline constexpr OSStatus errSecCSUnsigned = -67062;
// The signature is broken, or the code's bytes are not the ones that were signed.
inline constexpr OSStatus errSecCSSignatureFailed = -67061;
// The signature is sound but its certificates lead to no trusted anchor.
inline constexpr OSStatus errSecCSSignatureNotVerifiable = -67060;
// The requirement text does not parse.
inline constexpr OSStatus errSecCSReqInvalid = -67052;
// The code is validly signed but does not satisfy the requirement.
inline constexpr OSStatus errSecCSReqFailed = -67050;
// The crypto library failed in a way that says nothing about the code.
inline constexpr OSStatus errSecCSInternalError = -67048;

}  // namespace platform
