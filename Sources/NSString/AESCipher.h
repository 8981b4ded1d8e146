#pragma once
// For Crypto.cpp and AESCrypt.cpp: one run of the platform's one-shot AES cipher, as both
// directions make it.

#include <optional>
#include <span>

#include "platform/cryptography/CommonCryptor.h"
#include "platform/foundation/Value.h"

namespace NSString {

bool isAESKeySize(std::size_t size);

struct AESCipherResult {
  platform::CCCryptorStatus status;
  platform::Bytes output;  // the bytes written, on success
};

// An output buffer of the input length plus one block, and CCCrypt once over it.
AESCipherResult runAESCipher(platform::CCOperation operation, platform::CCOptions options, const platform::Bytes& key,
                             std::optional<std::span<const std::uint8_t>> iv, std::span<const std::uint8_t> input);

}  // namespace NSString
