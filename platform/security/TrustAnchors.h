#pragma once
// The certificates a code signature must lead to: every PEM certificate in the simulated Mac's
// "/System/Library/Security/Anchors/" (all regular files there, each may hold several). No anchor
// is built in; without the folder nothing is trusted.

#include <string_view>
#include <vector>

#include "platform/security/OpenSSLHandles.h"

namespace platform {

class TrustAnchors {
 public:
  static constexpr const char* folder = "/System/Library/Security/Anchors/";

  // Read afresh from the current root.
  static TrustAnchors load();
  // The same from another folder of the simulated Mac (a macOS path).
  static TrustAnchors loadFrom(std::string_view macFolder);

  const std::vector<openssl::X509Ptr>& certificates() const { return certificates_; }
  // A verification store holding the anchors; null when OpenSSL cannot make one.
  openssl::StorePtr makeStore() const;

 private:
  std::vector<openssl::X509Ptr> certificates_;
};

}  // namespace platform
