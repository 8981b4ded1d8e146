/*
 * Runs the built codesign tool as a separate process on a small made-up application in a temporary
 * root, and compares its text and exit status. The fixture writes the application and its signing
 * chain, and sign() goes through run() with that chain's files. The expected hashes and sizes are
 * worked out from the same program bytes and from the signature file on disk, so the tests pin the
 * output format and not fixed digits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/CodeDirectory.h"
#include "platform/security/CodeSignature.h"
#include "platform/security/Sha256.h"
#include "tests/support/SigningChain.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

constexpr const char* bundle = "/Applications/Voltmere.app";
constexpr const char* executable = "/Applications/Voltmere.app/Contents/MacOS/Voltmere";
// An ELF header for x86-64 (machine 62 at offset 18), then anything.
std::string elfProgram() {
  // Twenty bytes reach just past the two-byte machine field. Its low byte comes first, so 62 goes
  // at offset 18 and offset 19 stays zero.
  std::string header(20, '\0');
  header[0] = 0x7f;
  header.replace(1, 3, "ELF");
  header[18] = 62;
  return header + "the rest of the program";
}
// These bytes are both written as the executable and hashed in codeDirectoryLines(); the expected
// text holds only while the two are the same.
const std::string program = elfProgram();

class CodesignTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* buildDir = std::getenv("QV_BUILD_DIR");
    // Skipping in SetUp keeps the test body from running with an empty tool path.
    if (!buildDir) GTEST_SKIP() << "run through ctest, which names the build folder";
    tool = std::string(buildDir) + "/tools/codesign/codesign";
    chain.installRoot();
    root.writeFile(executable, program);
    auto info =
        *PropertyList::serialize(Value(Value::Dict{{"CFBundleExecutable", "Voltmere"}}), PropertyList::Format::XML);
    root.writeFile(std::string(bundle) + "/Contents/Info.plist", std::string(info.begin(), info.end()));
  }

  // Only a failed launch is an error here. The exit status is left to the caller, since many tests
  // expect it to be nonzero.
  Process run(std::vector<std::string> arguments) const {
    Process process(tool, std::move(arguments));
    EXPECT_TRUE(process.run()) << process.launchError();
    return process;
  }

  Process sign(const std::string& path) const {
    return run({"-s", chain.keyPath(), "-c", chain.chainPath(), "-i", "com.Tolvane.Voltmere", path});
  }

  // The lines that depend on the signed bytes, computed from the format's definition.
  std::string codeDirectoryLines() const {
    auto document = *CodeDirectory{"com.Tolvane.Voltmere", sha256(Bytes(program.begin(), program.end()))}.serialize();
    std::string cdHash;
    char digits[3];
    // The CDHash is the first 20 of the 32 bytes of the SHA-256, so it prints as 40 hex digits.
    for (std::size_t index = 0; index < 20; ++index) {
      std::snprintf(digits, sizeof digits, "%02x", sha256(document)[index]);
      cdHash += digits;
    }
    return "CodeDirectory v=1 size=" + std::to_string(document.size()) +
           " flags=0x0(none) hashes=1+0 location=detached\nHash type=sha256 size=32\nCDHash=" + cdHash + "\n";
  }

  std::string signatureSize() const {
    // Opening at the end makes tellg() the file's size, so this is of use only after signing.
    std::ifstream signature(root.host(std::string(executable) + ".sig"), std::ios::binary | std::ios::ate);
    return "Signature size=" + std::to_string(signature.tellg()) + "\n";
  }

  // The root must be declared before the chain, whose folder is mapped through it during
  // construction.
  testsupport::TemporaryRoot root;
  testsupport::SigningChain chain{root.host("/private/var/tmp/chain")};
  std::string tool;
};

TEST_F(CodesignTool, SignsAndShowsTheSignatureInThePlatformsFormat) {
  auto signing = sign(bundle);
  EXPECT_EQ(signing.terminationStatus(), 0) << signing.standardError();
  EXPECT_EQ(signing.standardError(), "");

  // The path given is the bundle, but the output names the executable inside it, which Info.plist
  // points to. The whole report is expected on standard error, with standard output empty.
  auto shown = run({"-dv", "--verbose=4", bundle});
  EXPECT_EQ(shown.terminationStatus(), 0);
  EXPECT_EQ(shown.standardOutput(), "");
  EXPECT_EQ(shown.standardError(),
            "Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere\n"
            "Identifier=com.Tolvane.Voltmere\n"
            "Format=ELF executable (x86_64)\n" +
                codeDirectoryLines() + signatureSize() +
                "Authority=Developer ID Application: Tolvane Ltd (K4PZ72WN8E)\n"
                "Authority=Developer ID Certification Authority\n"
                "Authority=Apple Root CA\n"
                "TeamIdentifier=K4PZ72WN8E\n");

  // Less verbose: no hashes, then no authorities, then only the executable.
  const std::string head = "Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere\n";
  auto twice = run({"-d", "-vv", executable}).standardError();
  EXPECT_NE(twice.find("Authority=Apple Root CA\n"), std::string::npos);
  EXPECT_EQ(twice.find("CDHash="), std::string::npos);
  auto once = run({"-dv", executable}).standardError();
  EXPECT_EQ(once.find("Authority="), std::string::npos);
  EXPECT_EQ(once.find("CDHash="), std::string::npos);
  EXPECT_NE(once.find("TeamIdentifier=K4PZ72WN8E\n"), std::string::npos);
  EXPECT_EQ(run({"-d", executable}).standardError(), head);
}

TEST_F(CodesignTool, AMissingOrBrokenSignatureIsAnErrorWithStatusOne) {
  // Each test gets a new fixture, so nothing is signed yet.
  auto unsigned_ = run({"-dv", "--verbose=4", executable});
  EXPECT_EQ(unsigned_.terminationStatus(), 1);
  EXPECT_EQ(unsigned_.standardError(), std::string(executable) + ": code object is not signed at all\n");

  ASSERT_EQ(sign(executable).terminationStatus(), 0);
  // The signature lies beside the executable as a .sig file, so it can be broken while the
  // program's own bytes stay as they were.
  root.writeFile(std::string(executable) + ".sig", "broken");
  auto broken = run({"-dv", "--verbose=4", executable});
  EXPECT_EQ(broken.terminationStatus(), 1);
  EXPECT_EQ(broken.standardError(),
            std::string(executable) + ": invalid signature (code or signature have been modified)\n");

  auto missing = run({"-dv", "/Applications/Missing"});
  EXPECT_EQ(missing.terminationStatus(), 1);
  EXPECT_EQ(missing.standardError(), "/Applications/Missing: No such file or directory\n");

  // The key of one chain does not match the certificates of another. The arguments are well
  // formed, so the status is 1 and not the 2 of a misuse.
  testsupport::SigningChain other(root.host("/private/var/tmp/other"));
  auto wrongKey = run({"-s", other.keyPath(), "-c", chain.chainPath(), "-i", "com.Tolvane.Voltmere", executable});
  EXPECT_EQ(wrongKey.terminationStatus(), 1);
  EXPECT_NE(wrongKey.standardError().find("belongs to the key"), std::string::npos) << wrongKey.standardError();

  // In order: no arguments, no mode, two paths, signing without chain and identifier, a level that
  // is no number, an unknown letter, and showing mixed with signing.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {},
           {executable},
           {"-dv", executable, executable},
           {"-s", chain.keyPath(), executable},
           {"-dv", "--verbose=x", executable},
           {"-dx", executable},
           {"-dv", "-s", chain.keyPath(), "-c", chain.chainPath(), "-i", "com.Tolvane.Voltmere", executable}}) {
    auto misused = run(arguments);
    EXPECT_EQ(misused.terminationStatus(), 2);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(misused.standardError().rfind("Usage: codesign", 0), 0u);
  }
}

}  // namespace
}  // namespace platform
