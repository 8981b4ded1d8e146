// codesign: signs and shows code signatures of the simulated Mac (the format is fixed in
// platform/security/CodeDirectory.h).
//
//   codesign -s KEY.pem -c CHAIN.pem -i IDENTIFIER PATH   writes PATH.sig
//   codesign -dv --verbose=4 PATH                         shows the signature on standard error
//
// The key and the chain are the signer's own files (host paths); PATH is the code, a path of the
// simulated Mac, or a bundle folder for its main executable. A missing or broken signature, or a
// failure to sign, is reported on standard error with exit status 1.

#include <iostream>
#include <string>
#include <vector>

#include "platform/security/CodeSigner.h"
#include "tools/codesign/CodeLocation.h"
#include "tools/codesign/CodesignOptions.h"
#include "tools/codesign/SignatureReport.h"

namespace {

constexpr int failureStatus = 1;
constexpr int usageStatus = 2;

int fail(const std::string& path, const std::string& reason) {
  std::cerr << path << ": " << reason << "\n";
  return failureStatus;
}

int sign(const codesign::CodesignOptions& options, const codesign::CodeLocation& code) {
  std::string error;
  auto signer = platform::CodeSigner::load(options.key, options.chain, error);
  if (!signer || !signer->sign(code.hostPath, options.identifier, error)) return fail(options.path, error);
  return 0;
}

int display(const codesign::CodesignOptions& options, const codesign::CodeLocation& code) {
  auto read = platform::CodeSignature::readForExecutable(code.hostPath);
  if (auto* status = std::get_if<platform::OSStatus>(&read)) {
    return fail(options.path, *status == platform::errSecCSUnsigned
                                  ? "code object is not signed at all"
                                  : "invalid signature (code or signature have been modified)");
  }
  std::cerr << codesign::signatureReport(code, std::get<platform::CodeSignature>(read), platform::TrustAnchors::load(),
                                         options.verbosity);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = codesign::CodesignOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << "Usage: codesign -s KEY.pem -c CHAIN.pem -i IDENTIFIER PATH\n"
                 "       codesign -d [-v...] [--verbose=N] PATH\n";
    return usageStatus;
  }
  auto code = codesign::CodeLocation::resolve(options->path);
  if (!code) return fail(options->path, "No such file or directory");
  return options->action == codesign::CodesignOptions::Action::Sign ? sign(*options, *code) : display(*options, *code);
}
