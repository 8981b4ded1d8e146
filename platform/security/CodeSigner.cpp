/*
 * Loads a private key with its certificates and uses them to sign executables. load comes first,
 * since the constructor is private; it splits the chain into the certificate that matches the key
 * and the rest. sign hashes the executable, puts identifier and digest into a code directory,
 * wraps that document in a CMS message and passes the DER bytes to writeAtomically. Failures
 * travel back as an empty or false result with a text in error.
 */
#include "platform/security/CodeSigner.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/security/CodeDirectory.h"
#include "platform/security/CodeSignature.h"
#include "platform/security/Sha256.h"
#include "platform/security/UniqueFd.h"

namespace platform {

namespace {

// Refuses to ask for a passphrase: signing never waits on a terminal.
int noPassphrase(char*, int, int, void*) { return 0; }

// Reports the oldest entry of the thread's OpenSSL error queue and drops the others, so they
// cannot be blamed for a later failure.
std::string lastOpenSSLError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// The PEM reader skips blocks of other kinds, so a private key in the same file does no harm. A
// file that cannot be opened gives an empty list, just like one without certificates.
std::vector<openssl::X509Ptr> readChain(const std::string& path) {
  std::vector<openssl::X509Ptr> certificates;
  openssl::BioPtr bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) return certificates;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, noPassphrase, nullptr))
    certificates.emplace_back(certificate);
  // Running into the end of the file queues an error too, which lastOpenSSLError would otherwise
  // report later.
  ERR_clear_error();
  return certificates;
}

// The temporary file lies in the target's folder because a rename is atomic only within one
// filesystem. The process id keeps two signing processes apart: process 412 writes "app.sig"
// through "app.sig.tmp-412".
bool writeAtomically(const std::string& path, const std::string& contents, std::string& error) {
  const std::string aside = path + ".tmp-" + std::to_string(getpid());
  std::error_code ignored;
  {
    std::ofstream file(aside, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing here flushes the buffer, so a full disk shows in the stream state tested next; the
    // destructor would hide it.
    file.close();
    if (!file) {
      error = "cannot write " + aside;
      std::filesystem::remove(aside, ignored);
      return false;
    }
  }
  if (std::rename(aside.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::filesystem::remove(aside, ignored);
    return false;
  }
  return true;
}

}  // namespace

CodeSigner::CodeSigner(openssl::KeyPtr key, openssl::X509Ptr leaf, openssl::CertificateStackPtr others)
    : key_(std::move(key)), leaf_(std::move(leaf)), others_(std::move(others)) {}

std::optional<CodeSigner> CodeSigner::load(const std::string& keyPath, const std::string& chainPath,
                                           std::string& error) {
  openssl::BioPtr keyFile(BIO_new_file(keyPath.c_str(), "r"));
  openssl::KeyPtr key(keyFile ? PEM_read_bio_PrivateKey(keyFile.get(), nullptr, noPassphrase, nullptr) : nullptr);
  if (!key) {
    error = "cannot read the private key " + keyPath + ": " + lastOpenSSLError();
    return std::nullopt;
  }
  auto chain = readChain(chainPath);
  if (chain.empty()) {
    error = "no certificate in " + chainPath;
    return std::nullopt;
  }
  openssl::X509Ptr leaf;
  openssl::CertificateStackPtr others(sk_X509_new_null());
  if (!others) {
    error = "out of memory";
    return std::nullopt;
  }
  for (auto& certificate : chain) {
    // The first match becomes the leaf. A file holding root, leaf, intermediate leaves root and
    // intermediate in others.
    if (!leaf && X509_check_private_key(certificate.get(), key.get()) == 1) {
      leaf = std::move(certificate);
    } else if (sk_X509_push(others.get(), certificate.get()) > 0) {
      certificate.release();  // the stack owns it now
    } else {
      error = "out of memory";
      return std::nullopt;
    }
  }
  // Each certificate that did not match the key queued an error.
  ERR_clear_error();
  if (!leaf) {
    error = "no certificate in " + chainPath + " belongs to the key " + keyPath;
    return std::nullopt;
  }
  return CodeSigner(std::move(key), std::move(leaf), std::move(others));
}

bool CodeSigner::sign(const std::string& executableHostPath, const std::string& identifier, std::string& error) const {
  if (!CodeDirectory::isValidIdentifier(identifier)) {
    error = "invalid identifier";
    return false;
  }
  UniqueFd executable(open(executableHostPath.c_str(), O_RDONLY | O_CLOEXEC));
  auto digest = executable.isOpen() ? sha256OfFile(executable.get()) : std::nullopt;
  if (!digest) {
    error = executableHostPath + ": " + std::strerror(errno);
    return false;
  }
  auto document = CodeDirectory{identifier, *digest}.serialize();
  if (!document) {
    error = "invalid identifier";
    return false;
  }
  // The BIO reads the document in place without copying, so document must outlive it.
  openssl::BioPtr content(BIO_new_mem_buf(document->data(), static_cast<int>(document->size())));
  // CMS_BINARY keeps the content byte for byte instead of converting its line endings. As
  // CMS_DETACHED is not set, the document itself travels inside the signature.
  openssl::CMSPtr cms(content ? CMS_sign(leaf_.get(), key_.get(), others_.get(), content.get(), CMS_BINARY) : nullptr);
  openssl::BioPtr output(BIO_new(BIO_s_mem()));
  if (!cms || !output || i2d_CMS_bio(output.get(), cms.get()) != 1) {
    error = "cannot sign: " + lastOpenSSLError();
    return false;
  }
  // data points into memory that output owns; the string below copies it before output is freed.
  char* data = nullptr;
  long length = BIO_get_mem_data(output.get(), &data);
  return writeAtomically(CodeSignature::pathFor(executableHostPath),
                         std::string(data, static_cast<std::size_t>(length)), error);
}

}  // namespace platform
