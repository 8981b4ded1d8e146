#pragma once
// A throwaway TLS authority for one test program: a CA and a server leaf it issued, for the names
// given (by default 127.0.0.1 and localhost), made with the openssl tool and written as PEM files
// into a folder. installAnchor() makes the simulated Mac trust the CA, as a Mac trusts a CA in its
// keychain. Nothing here is a real key; nothing is kept after the folder goes.

#include <string>
#include <vector>

#include "tests/support/LoopbackHTTPServer.h"

namespace testsupport {

class TLSCertificates {
 public:
  // Makes the files in `folder` (created when missing); a failure is a test failure. A name that
  // reads as an IPv4 address is an IP entry of the leaf, any other a DNS entry.
  explicit TLSCertificates(std::string folder, std::vector<std::string> names = {"127.0.0.1", "localhost"});

  std::string caPath() const { return folder_ + "/ca.pem"; }
  // The leaf and its key, for LoopbackHTTPServer's TLS mode.
  LoopbackHTTPServer::TLSIdentity serverIdentity() const { return {folder_ + "/leaf.pem", folder_ + "/leaf.key"}; }

  // Adds the CA to the current root's TLS anchors.
  void installAnchor() const;

 private:
  bool openssl(std::vector<std::string> arguments) const;

  std::string folder_;
};

}  // namespace testsupport
