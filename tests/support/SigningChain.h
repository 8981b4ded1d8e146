#pragma once
// A throwaway code-signing chain for one test (or the demo): a root, an intermediate and a leaf
// with the code-signing usage, made with OpenSSL and written as PEM files into a folder. Nothing
// here is a real key; nothing is kept after the folder goes.

#include <string>

namespace testsupport {

class SigningChain {
 public:
  struct Names {
    std::string root = "Apple Root CA";
    std::string intermediate = "Developer ID Certification Authority";
    std::string leaf = "Developer ID Application: Tolvane Ltd (K4PZ72WN8E)";
    // The leaf's subject organizational unit, the team; empty for none.
    std::string team = "K4PZ72WN8E";
    // Whether the leaf may sign code (extended key usage codeSigning).
    bool codeSigning = true;
  };

  // Makes the chain in `folder` (created when missing): root.pem, intermediate.pem, leaf.pem,
  // leaf.key, and chain.pem (leaf, then intermediate). A failure is a test failure.
  explicit SigningChain(std::string folder);
  SigningChain(std::string folder, Names names);

  const std::string& folder() const { return folder_; }
  std::string keyPath() const { return folder_ + "/leaf.key"; }
  std::string chainPath() const { return folder_ + "/chain.pem"; }
  std::string rootPath() const { return folder_ + "/root.pem"; }

  // Makes the root a trust anchor of the current simulated root.
  void installRoot() const;
  // Signs the executable at a host path as the codesign tool does (writes PATH.sig); false, with a
  // test failure, when it cannot.
  bool sign(const std::string& executableHostPath, const std::string& identifier) const;

 private:
  std::string folder_;
};

}  // namespace testsupport
