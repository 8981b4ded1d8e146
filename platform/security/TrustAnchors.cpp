#include "platform/security/TrustAnchors.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <filesystem>

#include "platform/foundation/Root.h"

namespace platform {

namespace {

// Anchors are small; anything bigger is not one.
constexpr std::uintmax_t maxAnchorFileSize = 1024 * 1024;

void readCertificates(const std::filesystem::path& file, std::vector<openssl::X509Ptr>& into) {
  openssl::BioPtr bio(BIO_new_file(file.c_str(), "r"));
  if (!bio) return;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) into.emplace_back(certificate);
  // The read that ends the loop leaves an end-of-file error behind.
  ERR_clear_error();
}

}  // namespace

TrustAnchors TrustAnchors::load() { return loadFrom(folder); }

TrustAnchors TrustAnchors::loadFrom(std::string_view macFolder) {
  TrustAnchors anchors;
  std::error_code error;
  std::filesystem::directory_iterator entries(Root::map(macFolder), error);
  if (error) return anchors;
  for (const auto& entry : entries) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored) || entry.file_size(ignored) > maxAnchorFileSize) continue;
    readCertificates(entry.path(), anchors.certificates_);
  }
  return anchors;
}

openssl::StorePtr TrustAnchors::makeStore() const {
  openssl::StorePtr store(X509_STORE_new());
  if (!store) return nullptr;
  // A certificate the store will not take (one it holds already) is simply not added: fewer
  // anchors can only mean less trust.
  for (const auto& certificate : certificates_) X509_STORE_add_cert(store.get(), certificate.get());
  ERR_clear_error();
  return store;
}

}  // namespace platform
