#pragma once
// CommonCrypto's one-shot symmetric cipher, CCCrypt, for AES in CBC or ECB mode with or
// without PKCS #7 padding, with the platform's status numbers.
//
// Where the platform takes the IV as a bare pointer and reads 16 bytes from it whatever the
// caller holds, this one takes the bytes with their length and refuses an IV that is not one
// block long (kCCParamError). Without an IV, CBC starts from a block of zeros, as the
// platform's does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

using CCCryptorStatus = std::int32_t;
inline constexpr CCCryptorStatus kCCSuccess = 0;
inline constexpr CCCryptorStatus kCCParamError = -4300;
inline constexpr CCCryptorStatus kCCBufferTooSmall = -4301;
inline constexpr CCCryptorStatus kCCMemoryFailure = -4302;
inline constexpr CCCryptorStatus kCCAlignmentError = -4303;
inline constexpr CCCryptorStatus kCCDecodeError = -4304;
inline constexpr CCCryptorStatus kCCUnimplemented = -4305;
inline constexpr CCCryptorStatus kCCOverflow = -4306;
inline constexpr CCCryptorStatus kCCRNGFailure = -4307;
inline constexpr CCCryptorStatus kCCUnspecifiedError = -4308;
inline constexpr CCCryptorStatus kCCCallSequenceError = -4309;
inline constexpr CCCryptorStatus kCCKeySizeError = -4310;
inline constexpr CCCryptorStatus kCCInvalidKey = -4311;

using CCOperation = std::uint32_t;
inline constexpr CCOperation kCCEncrypt = 0;
inline constexpr CCOperation kCCDecrypt = 1;

using CCAlgorithm = std::uint32_t;
inline constexpr CCAlgorithm kCCAlgorithmAES = 0;

using CCOptions = std::uint32_t;
inline constexpr CCOptions kCCOptionPKCS7Padding = 0x0001;
// ECB encrypts equal blocks to equal blocks; it stays for formats that still use it.
inline constexpr CCOptions kCCOptionECBMode = 0x0002;

inline constexpr std::size_t kCCKeySizeAES128 = 16;
inline constexpr std::size_t kCCKeySizeAES192 = 24;
inline constexpr std::size_t kCCKeySizeAES256 = 32;
inline constexpr std::size_t kCCBlockSizeAES128 = 16;

// Runs the cipher once over `dataIn` into `dataOut`; `dataOutMoved` receives the bytes
// written, or with kCCBufferTooSmall the bytes needed. kCCKeySizeError for a key of another
// size than 16, 24 or 32 bytes; kCCAlignmentError for input that padding cannot make whole
// blocks of; kCCDecodeError when the padding of the decrypted data does not check out
// (nearly always a wrong key or IV).
CCCryptorStatus CCCrypt(CCOperation op, CCAlgorithm algorithm, CCOptions options, std::span<const std::uint8_t> key,
                        std::optional<std::span<const std::uint8_t>> iv, std::span<const std::uint8_t> dataIn,
                        std::span<std::uint8_t> dataOut, std::size_t* dataOutMoved);

}  // namespace platform
