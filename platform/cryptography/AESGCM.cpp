/*
 * Seals and opens data with AES-GCM through OpenSSL. seal checks the key, draws a new nonce,
 * encrypts and packs nonce, ciphertext and tag into a SealedBox; open sends those parts back
 * through the same start and update helpers and returns the plaintext only once the tag matches.
 * The cipher context belongs to a unique_ptr, so it is freed when an error is thrown.
 */
#include "platform/cryptography/AESGCM.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/cryptography/CryptoKitError.h"
#include "platform/cryptography/SecRandom.h"
#include "platform/foundation/Numeric.h"

namespace platform::AES::GCM {
namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* cipherFor(const SymmetricKey& key) {
  switch (key.bytes().size()) {
    case 16:
      return EVP_aes_128_gcm();
    case 24:
      return EVP_aes_192_gcm();
    case 32:
      return EVP_aes_256_gcm();
    default:
      throw CryptoKitError(CryptoKitError::Code::incorrectKeySize);
  }
}

// OpenSSL takes lengths as int; a longer input is refused here, not cut short.
int checkedLength(std::size_t size) {
  auto length = checkedCast<int>(size);
  if (!length) throw CryptoKitError(CryptoKitError::Code::incorrectParameterSize);
  return *length;
}

Context start(const SymmetricKey& key, const Bytes& nonce, bool encrypting) {
  const EVP_CIPHER* cipher = cipherFor(key);
  Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // The order matters: the cipher must be set before the nonce length, and the length before the
  // nonce is loaded. The null cipher in the second init keeps the one chosen in the first.
  const bool ready =
      context && EVP_CipherInit_ex(context.get(), cipher, nullptr, nullptr, nullptr, encrypting) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
      EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), nonce.data(), encrypting) == 1;
  if (!ready) throw CryptoKitError(CryptoKitError::Code::underlyingCoreCryptoError, -1);
  return context;
}

// The cipher's output for the input; false when OpenSSL refuses.
bool update(EVP_CIPHER_CTX* context, const Bytes& input, Bytes& output) {
  output.resize(input.size());
  int written = 0;
  // An empty input skips the call and leaves `written` at 0; the tag is still made or checked by
  // the caller.
  if (!input.empty() &&
      EVP_CipherUpdate(context, output.data(), &written, input.data(), checkedLength(input.size())) != 1)
    return false;
  output.resize(static_cast<std::size_t>(written));
  return true;
}

}  // namespace

SealedBox::SealedBox(const Bytes& combined) {
  // The iterator arithmetic below needs this check first. 28 bytes give an empty ciphertext, 40
  // bytes give one of 12.
  if (combined.size() < nonceSize + tagSize) throw CryptoKitError(CryptoKitError::Code::incorrectParameterSize);
  nonce_.assign(combined.begin(), combined.begin() + nonceSize);
  ciphertext_.assign(combined.begin() + nonceSize, combined.end() - tagSize);
  tag_.assign(combined.end() - tagSize, combined.end());
}

SealedBox::SealedBox(Bytes nonce, Bytes ciphertext, Bytes tag)
    : nonce_(std::move(nonce)), ciphertext_(std::move(ciphertext)), tag_(std::move(tag)) {
  // Checks the members, as the parameters have been moved from.
  if (nonce_.size() != nonceSize || tag_.size() != tagSize)
    throw CryptoKitError(CryptoKitError::Code::incorrectParameterSize);
}

Bytes SealedBox::combined() const {
  Bytes bytes = nonce_;
  bytes.insert(bytes.end(), ciphertext_.begin(), ciphertext_.end());
  bytes.insert(bytes.end(), tag_.begin(), tag_.end());
  return bytes;
}

SealedBox seal(const Bytes& plaintext, const SymmetricKey& key) {
  cipherFor(key);  // the key size is checked before anything is drawn
  Bytes nonce(nonceSize);
  // The generator's own status is passed on, while cipher failures carry -1.
  if (int status = SecRandomCopyBytes(nonce); status != errSecSuccess)
    throw CryptoKitError(CryptoKitError::Code::underlyingCoreCryptoError, status);
  Context context = start(key, nonce, true);
  Bytes ciphertext;
  Bytes tag(tagSize);
  std::uint8_t scratch[tagSize];  // GCM writes nothing at the end, but wants somewhere to write it
  int finalWritten = 0;
  // The tag can be fetched only after the final call has completed it.
  if (!update(context.get(), plaintext, ciphertext) || EVP_CipherFinal_ex(context.get(), scratch, &finalWritten) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag.data()) != 1)
    throw CryptoKitError(CryptoKitError::Code::underlyingCoreCryptoError, -1);
  return SealedBox(std::move(nonce), std::move(ciphertext), std::move(tag));
}

Bytes open(const SealedBox& box, const SymmetricKey& key) {
  Context context = start(key, box.nonce(), false);
  Bytes plaintext;
  // A copy, because the control call takes a pointer to non-const.
  Bytes tag = box.tag();
  std::uint8_t scratch[tagSize];  // GCM writes nothing at the end, but wants somewhere to write it
  int finalWritten = 0;
  // The tag must be set before the final call, which compares it. Until that call succeeds the
  // plaintext is unverified and must not leave this function.
  if (!update(context.get(), box.ciphertext(), plaintext) ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()) != 1 ||
      EVP_CipherFinal_ex(context.get(), scratch, &finalWritten) != 1)
    throw CryptoKitError(CryptoKitError::Code::authenticationFailure);
  return plaintext;
}

}  // namespace platform::AES::GCM
