#pragma once
// The signature beside an executable (the format is fixed in CodeDirectory.h), read and checked.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/security/CodeDirectory.h"
#include "platform/security/OSStatus.h"
#include "platform/security/OpenSSLHandles.h"
#include "platform/security/TrustAnchors.h"

namespace platform {

class CodeSignature {
 public:
  // "PATH.sig" for the executable PATH.
  static std::string pathFor(const std::string& executableHostPath);

  // The signature of the executable at a host path, checked for integrity: one signer, whose CMS
  // signature over the code directory verifies with its own certificate, and a well-formed code
  // directory. errSecCSUnsigned without a signature file, errSecCSSignatureFailed for a broken one.
  // Trust and the executable's bytes are separate checks (below).
  static std::variant<CodeSignature, OSStatus> readForExecutable(const std::string& executableHostPath);

  const CodeDirectory& codeDirectory() const { return directory_; }
  // SHA-256 of the signed code directory document, and its size.
  const Bytes& codeDirectoryHash() const { return directoryHash_; }
  std::size_t codeDirectorySize() const { return directorySize_; }
  // Bytes of the signature file.
  std::size_t size() const { return size_; }

  // Whether the executable open at `fd` holds exactly the bytes that were signed.
  bool matchesExecutable(int fd) const;
  // Whether the leaf is a code-signing certificate and the chain verifies to one of `anchors`.
  bool isTrusted(const TrustAnchors& anchors) const;

  // The names of the certificates from the leaf up, as far as the signature's certificates and
  // `anchors` lead: each one's common name (its whole subject when it has none), with control
  // characters shown as "?".
  std::vector<std::string> authorities(const TrustAnchors& anchors) const;
  // The leaf's subject organizational units, in order.
  std::vector<std::string> leafOrganizationalUnits() const;

 private:
  CodeSignature(CodeDirectory directory, Bytes directoryHash, std::size_t directorySize, std::size_t size,
                openssl::X509Ptr signer, openssl::CertificateStackPtr certificates);

  CodeDirectory directory_;
  Bytes directoryHash_;
  std::size_t directorySize_;
  std::size_t size_;
  openssl::X509Ptr signer_;
  openssl::CertificateStackPtr certificates_;
};

}  // namespace platform
