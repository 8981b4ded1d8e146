/*
 * Builds the text shown for a signature, line by line in a fixed order, with the verbosity
 * deciding which lines are added. Most values come from the signature object, but the format line
 * comes from reading the start of the executable on the host. The helpers above the report turn
 * bytes, file header and certificate units into text.
 */
#include "tools/codesign/SignatureReport.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace codesign {

namespace {

// As the platform shows it: the first 20 bytes of the code directory's hash.
constexpr std::size_t cdHashLength = 20;
constexpr unsigned elfMachineX86_64 = 62;

std::string hex(const platform::Bytes& bytes, std::size_t count) {
  std::string text;
  char digits[3];
  // Stops at whichever is shorter, so a hash of fewer bytes gives a shorter text instead of
  // reading past its end.
  for (std::size_t index = 0; index < count && index < bytes.size(); ++index) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[index]);
    text += digits;
  }
  return text;
}

// The 20 bytes read are just enough to reach the machine field of an ELF header, at offsets 18 and
// 19. A file that is shorter or can't be opened counts as generic, not as an error.
std::string format(const std::string& hostPath) {
  std::array<unsigned char, 20> header{};
  std::ifstream file(hostPath, std::ios::binary);
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  if (file.gcount() < static_cast<std::streamsize>(header.size()) || header[0] != 0x7f || header[1] != 'E' ||
      header[2] != 'L' || header[3] != 'F')
    return "generic";
  // Low byte first: 0x3e and 0x00 give 62.
  unsigned machine = header[18] | (header[19] << 8);
  return machine == elfMachineX86_64 ? "ELF executable (x86_64)" : "ELF executable";
}

std::string teamIdentifier(const platform::CodeSignature& signature) {
  auto units = signature.leafOrganizationalUnits();
  // Several units are as ambiguous as none, so both cases show "not set".
  return units.size() == 1 ? units.front() : "not set";
}

}  // namespace

std::string signatureReport(const CodeLocation& code, const platform::CodeSignature& signature,
                            const platform::TrustAnchors& anchors, int verbosity) {
  std::string report = "Executable=" + code.macPath + "\n";
  if (verbosity < 1) return report;
  report += "Identifier=" + signature.codeDirectory().identifier + "\n";
  report += "Format=" + format(code.hostPath) + "\n";
  // Flags, hash counts and location are fixed text; the size is what varies with the signature.
  report += "CodeDirectory v=" + std::to_string(platform::CodeDirectory::version) +
            " size=" + std::to_string(signature.codeDirectorySize()) +
            " flags=0x0(none) hashes=1+0 location=detached\n";
  if (verbosity >= 3) {
    report += "Hash type=sha256 size=32\n";
    report += "CDHash=" + hex(signature.codeDirectoryHash(), cdHashLength) + "\n";
  }
  report += "Signature size=" + std::to_string(signature.size()) + "\n";
  if (verbosity >= 2) {
    for (const auto& authority : signature.authorities(anchors)) report += "Authority=" + authority + "\n";
  }
  report += "TeamIdentifier=" + teamIdentifier(signature) + "\n";
  return report;
}

}  // namespace codesign
