#pragma once
// Signs executables: writes "PATH.sig" beside PATH in the format of CodeDirectory.h.

#include <optional>
#include <string>
#include <vector>

#include "platform/security/OpenSSLHandles.h"

namespace platform {

class CodeSigner {
 public:
  // The signer for a PEM private key (not passphrase-protected) and a PEM chain: the leaf that
  // belongs to the key and its intermediates, in any order (a root among them is carried along
  // and does no harm). None, with `error` saying why, when either cannot be read or no
  // certificate of the chain belongs to the key.
  static std::optional<CodeSigner> load(const std::string& keyPath, const std::string& chainPath, std::string& error);

  // Signs the executable at a host path with `identifier`, replacing any earlier signature at once
  // (written aside, then renamed). False, with `error` saying why, when it fails.
  bool sign(const std::string& executableHostPath, const std::string& identifier, std::string& error) const;

 private:
  CodeSigner(openssl::KeyPtr key, openssl::X509Ptr leaf, openssl::CertificateStackPtr others);

  openssl::KeyPtr key_;
  openssl::X509Ptr leaf_;
  openssl::CertificateStackPtr others_;
};

}  // namespace platform
