/*
 * Encrypts or decrypts a whole buffer with AES through OpenSSL and reports failures as status
 * numbers. CCCrypt checks the arguments in an order that decides which status a caller sees when
 * several are wrong, then picks the cipher and the first chaining block. run drives OpenSSL and
 * relies on those checks, above all on the output being large enough.
 */
#include "platform/cryptography/CommonCryptor.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/foundation/Numeric.h"

namespace platform {
namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* aesCipher(std::size_t keySize, bool ecb) {
  switch (keySize) {
    case kCCKeySizeAES128:
      return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case kCCKeySizeAES192:
      return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case kCCKeySizeAES256:
      return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

// The most the cipher can write for the input.
std::size_t outputLength(CCOperation op, bool padding, std::size_t inputLength) {
  // Padding adds 1 to 16 bytes: 20 bytes of input become 32, and so do 16, because whole blocks
  // gain a full block of padding.
  if (op == kCCEncrypt && padding) return (inputLength / kCCBlockSizeAES128 + 1) * kCCBlockSizeAES128;
  return inputLength;
}

CCCryptorStatus run(const EVP_CIPHER* cipher, CCOperation op, bool padding, std::span<const std::uint8_t> key,
                    const std::uint8_t* iv, std::span<const std::uint8_t> dataIn, std::span<std::uint8_t> dataOut,
                    std::size_t* dataOutMoved) {
  auto inputLength = checkedCast<int>(dataIn.size());
  if (!inputLength) return kCCOverflow;
  Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) return kCCMemoryFailure;
  const int encrypting = op == kCCEncrypt ? 1 : 0;
  // OpenSSL pads by default, so padding has to be switched off explicitly when it is not wanted.
  if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv, encrypting) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0) != 1)
    return kCCUnspecifiedError;
  int written = 0;
  if (*inputLength > 0 && EVP_CipherUpdate(context.get(), dataOut.data(), &written, dataIn.data(), *inputLength) != 1)
    return kCCUnspecifiedError;
  int finalWritten = 0;
  // Continues after the bytes already written. When decrypting with padding, this call checks and
  // strips it, hence the separate status.
  if (EVP_CipherFinal_ex(context.get(), dataOut.data() + written, &finalWritten) != 1)
    return op == kCCDecrypt ? kCCDecodeError : kCCUnspecifiedError;
  if (dataOutMoved) *dataOutMoved = static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten);
  return kCCSuccess;
}

}  // namespace

CCCryptorStatus CCCrypt(CCOperation op, CCAlgorithm algorithm, CCOptions options, std::span<const std::uint8_t> key,
                        std::optional<std::span<const std::uint8_t>> iv, std::span<const std::uint8_t> dataIn,
                        std::span<std::uint8_t> dataOut, std::size_t* dataOutMoved) {
  // Cleared first, so that early returns report 0 bytes, except where the needed size is given.
  if (dataOutMoved) *dataOutMoved = 0;
  if ((op != kCCEncrypt && op != kCCDecrypt) || (options & ~(kCCOptionPKCS7Padding | kCCOptionECBMode)) != 0)
    return kCCParamError;
  if (algorithm != kCCAlgorithmAES) return kCCUnimplemented;
  const bool ecb = (options & kCCOptionECBMode) != 0;
  const bool padding = (options & kCCOptionPKCS7Padding) != 0;
  const EVP_CIPHER* cipher = aesCipher(key.size(), ecb);
  if (!cipher) return kCCKeySizeError;
  // In ECB mode an IV is ignored, whatever its length.
  if (!ecb && iv && iv->size() != kCCBlockSizeAES128) return kCCParamError;
  const bool wholeBlocks = dataIn.size() % kCCBlockSizeAES128 == 0;
  // Only encryption with padding can take a partial block, such as 20 bytes.
  if ((!padding || op == kCCDecrypt) && !wholeBlocks) return kCCAlignmentError;
  if (padding && op == kCCDecrypt && dataIn.empty()) return kCCDecodeError;  // no block holds the padding
  const std::size_t needed = outputLength(op, padding, dataIn.size());
  // Decryption needs room for the full input even though padding is stripped: 32 bytes in need 32
  // bytes out, if only 20 remain.
  if (dataOut.size() < needed) {
    if (dataOutMoved) *dataOutMoved = needed;
    return kCCBufferTooSmall;
  }
  static constexpr std::array<std::uint8_t, kCCBlockSizeAES128> zeroIV{};
  // OpenSSL reads one block from this pointer without knowing a length; the size check above
  // guarantees it.
  const std::uint8_t* chaining = ecb ? nullptr : (iv ? iv->data() : zeroIV.data());
  return run(cipher, op, padding, key, chaining, dataIn, dataOut, dataOutMoved);
}

}  // namespace platform
