/*
 * Makes three P-256 certificates, each needing the one before it as issuer: the root signs itself,
 * the root signs the intermediate, and the intermediate signs the leaf. The constructor writes
 * them to the folder, and later calls work from those files rather than from keys in memory. The
 * private keys of the root and the intermediate are never written, so the chain cannot be extended
 * afterwards. Signing reads the leaf's key and chain.pem; the root has to be installed separately
 * as an anchor.
 */
#include "tests/support/SigningChain.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <optional>

#include "platform/security/CodeSigner.h"
#include "platform/security/OpenSSLHandles.h"
#include "platform/security/TrustAnchors.h"
#include "tests/support/AnchorFolder.h"

namespace testsupport {

namespace {

using platform::openssl::KeyPtr;
using platform::openssl::X509Ptr;

// Thirty days in seconds: 30 × 24 × 3600 = 2,592,000.
constexpr long validity = 30L * 24 * 3600;

struct Certificate {
  KeyPtr key;
  X509Ptr certificate;
};

// An empty value counts as success and adds nothing, which is how a certificate without a team
// gets no OU.
bool addEntry(X509_NAME* name, const char* field, const std::string& value) {
  return value.empty() ||
         X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()),
                                    -1, -1, 0) == 1;
}

// The context gives OpenSSL the certificates from which "hash" and "keyid" values are computed.
// X509_add_ext stores a copy, so the extension made here is freed whether or not adding it worked.
bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) return false;
  bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// At most 63 random bits keep the serial positive and within eight bytes.
bool setRandomSerial(X509* certificate) {
  BIGNUM* serial = BN_new();
  bool set = serial && BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
             BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate)) != nullptr;
  BN_free(serial);
  return set;
}

// A certificate for `commonName` (and `team` as OU), issued by `issuer` (itself when null).
std::optional<Certificate> makeCertificate(const std::string& commonName, const std::string& team, bool isAuthority,
                                           bool codeSigning, const Certificate* issuer) {
  Certificate made{KeyPtr(EVP_EC_gen("P-256")), X509Ptr(X509_new())};
  X509* certificate = made.certificate.get();
  if (!made.key || !certificate) return std::nullopt;
  // A null issuer makes the certificate its own issuer, signed with its own key.
  X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate;
  EVP_PKEY* issuerKey = issuer ? issuer->key.get() : made.key.get();
  X509_NAME* subject = X509_get_subject_name(certificate);
  // The order matters. The subject is complete before the issuer name is copied, because for the
  // root they are the same name. The public key comes before the key identifier hashed from it,
  // and the subject's identifier before the authority's, which for the root is read from the same
  // certificate. Version 2 means X.509 v3, as the field counts from zero.
  bool built = X509_set_version(certificate, 2) == 1 && setRandomSerial(certificate) &&
               X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) &&
               X509_gmtime_adj(X509_getm_notAfter(certificate), validity) &&
               X509_set_pubkey(certificate, made.key.get()) == 1 && addEntry(subject, "CN", commonName) &&
               addEntry(subject, "OU", team) && addEntry(subject, "O", "Tolvane Test") &&
               X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate)) == 1 &&
               addExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash") &&
               addExtension(certificate, issuerCertificate, NID_authority_key_identifier, "keyid:always");
  // Authorities may sign certificates and revocation lists; a leaf may only make digital
  // signatures, with the code-signing usage added on request.
  if (isAuthority) {
    built = built && addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE") &&
            addExtension(certificate, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    built = built && addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:FALSE") &&
            addExtension(certificate, issuerCertificate, NID_key_usage, "critical,digitalSignature") &&
            (!codeSigning || addExtension(certificate, issuerCertificate, NID_ext_key_usage, "codeSigning"));
  }
  // Signing comes last because the signature covers everything set above. X509_sign returns the
  // signature's length, so zero or less is a failure.
  if (!built || X509_sign(certificate, issuerKey, EVP_sha256()) <= 0) return std::nullopt;
  return made;
}

bool writeCertificates(const std::string& path, std::initializer_list<X509*> certificates) {
  platform::openssl::BioPtr file(BIO_new_file(path.c_str(), "w"));
  if (!file) return false;
  for (X509* certificate : certificates) {
    if (PEM_write_bio_X509(file.get(), certificate) != 1) return false;
  }
  return true;
}

// No cipher or passphrase is given, so the key is stored unencrypted and can be loaded without a
// prompt.
bool writeKey(const std::string& path, EVP_PKEY* key) {
  platform::openssl::BioPtr file(BIO_new_file(path.c_str(), "w"));
  return file && PEM_write_bio_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

}  // namespace

SigningChain::SigningChain(std::string folder) : SigningChain(std::move(folder), Names{}) {}

SigningChain::SigningChain(std::string folder, Names names) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  auto root = makeCertificate(names.root, "", true, false, nullptr);
  // A failed step passes an empty optional down the line, so a leaf exists only when both of its
  // issuers do. The writes below can therefore dereference all three once they have checked the
  // leaf.
  auto intermediate = root ? makeCertificate(names.intermediate, "", true, false, &*root) : std::nullopt;
  auto leaf =
      intermediate ? makeCertificate(names.leaf, names.team, false, names.codeSigning, &*intermediate) : std::nullopt;
  bool written = leaf && writeCertificates(rootPath(), {root->certificate.get()}) &&
                 writeCertificates(folder_ + "/intermediate.pem", {intermediate->certificate.get()}) &&
                 writeCertificates(folder_ + "/leaf.pem", {leaf->certificate.get()}) &&
                 writeCertificates(chainPath(), {leaf->certificate.get(), intermediate->certificate.get()}) &&
                 writeKey(keyPath(), leaf->key.get());
  if (!written) ADD_FAILURE() << "cannot make a signing chain in " << folder_;
}

void SigningChain::installRoot() const { installAnchor(rootPath(), platform::TrustAnchors::folder, folder_); }

// The key and chain are loaded anew on each call; the one error text serves both a failed load and
// a failed signature.
bool SigningChain::sign(const std::string& executableHostPath, const std::string& identifier) const {
  std::string error;
  auto signer = platform::CodeSigner::load(keyPath(), chainPath(), error);
  if (signer && signer->sign(executableHostPath, identifier, error)) return true;
  ADD_FAILURE() << "cannot sign " << executableHostPath << ": " << error;
  return false;
}

}  // namespace testsupport
