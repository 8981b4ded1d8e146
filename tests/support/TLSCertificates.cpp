/*
 * Runs the openssl tool three times to build a short chain: a self-signed CA, a server key with
 * its signing request, and the leaf that the CA signs from that request. The last run reads what
 * the first two wrote, so the order matters. A failed run skips the rest and is recorded as a test
 * failure.
 */
#include "tests/support/TLSCertificates.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/network/URLSession.h"
#include "tests/support/AnchorFolder.h"
#include "tests/support/ChildProcess.h"

namespace testsupport {
namespace {

constexpr const char* opensslPath = "/usr/bin/openssl";

std::string subjectAlternativeNames(const std::vector<std::string>& names) {
  std::string entries;
  for (const auto& name : names) {
    in_addr address{};
    entries += (entries.empty() ? "" : ",") +
               std::string(inet_pton(AF_INET, name.c_str(), &address) == 1 ? "IP:" : "DNS:") + name;
  }
  return entries;
}

}  // namespace

TLSCertificates::TLSCertificates(std::string folder, std::vector<std::string> names) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  const std::string extensions = folder_ + "/leaf.ext";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(extensions) << "subjectAltName=" << subjectAlternativeNames(names)
                            << "\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                               "extendedKeyUsage=serverAuth\n";
  const std::vector<std::string> key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The keys are left unencrypted (-nodes), so no run stops to ask for a passphrase. The first
  // name becomes the leaf's common name, so the list must not be empty. Shifting the hash right by
  // one keeps the serial number below 2^63.
  bool made = openssl(with({"req", "-x509", "-days", "30", "-subj", "/CN=Tolvane Test TLS CA", "-keyout",
                            folder_ + "/ca.key", "-out", caPath(), "-addext", "basicConstraints=critical,CA:TRUE",
                            "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                           key)) &&
              openssl(with({"req", "-subj", "/CN=" + names.front(), "-keyout", serverIdentity().keyPath, "-out",
                            folder_ + "/leaf.csr"},
                           key)) &&
              openssl({"x509", "-req", "-days", "30", "-in", folder_ + "/leaf.csr", "-CA", caPath(), "-CAkey",
                       folder_ + "/ca.key", "-set_serial", std::to_string(std::hash<std::string>{}(folder_) >> 1),
                       "-extfile", extensions, "-out", serverIdentity().certificatePath});
  if (!made) ADD_FAILURE() << "cannot make TLS certificates in " << folder_;
}

void TLSCertificates::installAnchor() const {
  // The namespace is needed: the bare name would find this method and not the free function.
  testsupport::installAnchor(caPath(), platform::URLSession::tlsAnchorsFolder, folder_);
}

bool TLSCertificates::openssl(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), opensslPath);
  auto finished = ChildProcess::run(std::move(arguments), {});
  if (finished.status == 0) return true;
  ADD_FAILURE() << "openssl failed: " << finished.output;
  return false;
}

}  // namespace testsupport
