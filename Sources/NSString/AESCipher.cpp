/*
 * Runs the one-shot cipher into a buffer sized in advance and returns its status with the bytes
 * written.
 */
#include "Sources/NSString/AESCipher.h"

namespace NSString {

bool isAESKeySize(std::size_t size) {
  return size == platform::kCCKeySizeAES128 || size == platform::kCCKeySizeAES192 || size == platform::kCCKeySizeAES256;
}

AESCipherResult runAESCipher(platform::CCOperation operation, platform::CCOptions options, const platform::Bytes& key,
                             std::optional<std::span<const std::uint8_t>> iv, std::span<const std::uint8_t> input) {
  // PKCS #7 padding adds 1 to 16 bytes, so a 16-byte text becomes 32 and just fits.
  platform::Bytes output(input.size() + platform::kCCBlockSizeAES128);
  std::size_t written = 0;
  const platform::CCCryptorStatus status =
      platform::CCCrypt(operation, platform::kCCAlgorithmAES, options, key, iv, input, output, &written);
  if (status != platform::kCCSuccess) return {status, {}};
  // Cuts off the unused tail.
  output.resize(written);
  return {status, std::move(output)};
}

}  // namespace NSString
