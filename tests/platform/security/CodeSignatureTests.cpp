/*
 * Signs a small pretend executable with test certificates, reads the signature back from its own
 * file and checks it. Three questions are kept apart: whether the signature can be read, whether
 * the executable still matches its digest, and whether the certificate chain leads to an installed
 * anchor. The fixture sets up a temporary root with the executable and an installed chain; signing
 * then has to come before reading, except where a missing signature is the point. The last test
 * works on the signed document alone, without files or certificates.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/security/CodeDirectory.h"
#include "platform/security/CodeSignature.h"
#include "platform/security/CodeSigner.h"
#include "platform/security/Sha256.h"
#include "platform/security/TrustAnchors.h"
#include "platform/security/UniqueFd.h"
#include "tests/support/SigningChain.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using testsupport::SigningChain;

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// read sees the new contents.
void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

class CodeSignatureTest : public ::testing::Test {
 protected:
  CodeSignatureTest() {
    chain.installRoot();
    // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
    // and the E of ELF is one.
    root.writeFile("/Applications/Voltmere",
                   "\x7f"
                   "ELF pretend program");
  }

  std::variant<CodeSignature, OSStatus> read() const { return CodeSignature::readForExecutable(executable); }

  // Opens the executable afresh each time, so changes made since signing are seen; the wrapper
  // closes the descriptor.
  bool matches(const CodeSignature& signature) const {
    UniqueFd file(open(executable.c_str(), O_RDONLY | O_CLOEXEC));
    return signature.matchesExecutable(file.get());
  }

  // The order matters: chain and executable both take their paths from root, which must be built
  // before them and destroyed after them.
  testsupport::TemporaryRoot root;
  SigningChain chain{root.host("/private/var/tmp/chain")};
  std::string executable = root.host("/Applications/Voltmere");
};

TEST_F(CodeSignatureTest, ASignedExecutableIsTrustedAndNamesItsChainLeafFirst) {
  ASSERT_TRUE(chain.sign(executable, "com.Tolvane.Voltmere"));
  // The local variable hides the method of the same name, hence the explicit this.
  auto read = this->read();
  ASSERT_TRUE(std::holds_alternative<CodeSignature>(read)) << std::get<OSStatus>(read);
  const auto& signature = std::get<CodeSignature>(read);
  EXPECT_EQ(signature.codeDirectory().identifier, "com.Tolvane.Voltmere");
  // The digest is computed again here from the 20 bytes of the pretend program, written out one by
  // one.
  EXPECT_EQ(signature.codeDirectory().digest, sha256(Bytes{'\x7f', 'E', 'L', 'F', ' ', 'p', 'r', 'e', 't', 'e',
                                                           'n',    'd', ' ', 'p', 'r', 'o', 'g', 'r', 'a', 'm'}));
  // The size is that of the signature's file, not of the executable it belongs to.
  EXPECT_EQ(signature.size(), std::filesystem::file_size(CodeSignature::pathFor(executable)));
  EXPECT_TRUE(matches(signature));
  const auto anchors = TrustAnchors::load();
  EXPECT_TRUE(signature.isTrusted(anchors));
  EXPECT_EQ(signature.authorities(anchors),
            (std::vector<std::string>{"Developer ID Application: Tolvane Ltd (K4PZ72WN8E)",
                                      "Developer ID Certification Authority", "Apple Root CA"}));
  EXPECT_EQ(signature.leafOrganizationalUnits(), std::vector<std::string>{"K4PZ72WN8E"});
}

TEST_F(CodeSignatureTest, AChangedExecutableNoLongerMatches) {
  ASSERT_TRUE(chain.sign(executable, "com.Tolvane.Voltmere"));
  // The signature lies in a separate file, so appending a byte leaves it readable and only the
  // comparison with the executable fails.
  std::ofstream(executable, std::ios::binary | std::ios::app) << "!";
  auto read = this->read();
  ASSERT_TRUE(std::holds_alternative<CodeSignature>(read));
  EXPECT_FALSE(matches(std::get<CodeSignature>(read)));
}

TEST_F(CodeSignatureTest, AMissingOrBrokenSignatureIsReported) {
  // Nothing has been signed yet, which is reported differently from a signature that is there but
  // broken.
  EXPECT_EQ(std::get<OSStatus>(read()), errSecCSUnsigned);

  ASSERT_TRUE(chain.sign(executable, "com.Tolvane.Voltmere"));
  const std::string sound = readFile(CodeSignature::pathFor(executable));
  std::string flipped = sound;
  // A byte of the signed document (the digest's text) changed: the CMS signature no longer holds.
  std::size_t digestAt = flipped.find("<data>");
  ASSERT_NE(digestAt, std::string::npos);
  // Choosing between two letters guarantees a change whatever stood there before, and the length
  // stays the same, unlike in the cut-off case.
  flipped[digestAt + 8] = flipped[digestAt + 8] == 'A' ? 'B' : 'A';
  const std::vector<std::string> broken = {"", "not a signature", sound.substr(0, sound.size() / 2), flipped};
  for (const auto& contents : broken) {
    writeFile(CodeSignature::pathFor(executable), contents);
    EXPECT_EQ(std::get<OSStatus>(read()), errSecCSSignatureFailed) << contents.size() << " bytes";
  }
  std::filesystem::remove(CodeSignature::pathFor(executable));
  // A directory in the signature's place exists but cannot be read as one, so it counts as broken
  // and not as unsigned.
  std::filesystem::create_directory(CodeSignature::pathFor(executable));
  EXPECT_EQ(std::get<OSStatus>(read()), errSecCSSignatureFailed);
}

// Either condition alone is not enough, so each case breaks one: the first leaves the root
// uninstalled, the second installs it but gives the leaf no code-signing usage.
TEST_F(CodeSignatureTest, OnlyACodeSigningLeafUnderAnInstalledAnchorIsTrusted) {
  SigningChain::Names notForCode;
  notForCode.codeSigning = false;
  struct Case {
    const char* what;
    SigningChain::Names names;
    bool installed;
  };
  const std::vector<Case> cases = {
      {"a chain whose root is not an anchor", {}, false},
      {"a leaf without the code-signing usage", notForCode, true},
  };
  int index = 0;
  for (const auto& test : cases) {
    // The index gives each chain a folder of its own.
    SigningChain other(root.host("/private/var/tmp/other-" + std::to_string(index++)), test.names);
    if (test.installed) other.installRoot();
    ASSERT_TRUE(other.sign(executable, "com.Tolvane.Voltmere"));
    auto read = this->read();
    ASSERT_TRUE(std::holds_alternative<CodeSignature>(read)) << test.what;
    // The digest does not depend on who signed, so the executable matches even though the signer
    // is not trusted.
    EXPECT_TRUE(matches(std::get<CodeSignature>(read))) << test.what;
    EXPECT_FALSE(std::get<CodeSignature>(read).isTrusted(TrustAnchors::load())) << test.what;
  }

  ASSERT_TRUE(chain.sign(executable, "com.Tolvane.Voltmere"));
  // The chain is the good one from the fixture, so trust is lost here purely because its anchor is
  // gone.
  std::filesystem::remove_all(root.host(TrustAnchors::folder));
  auto read = this->read();
  ASSERT_TRUE(std::holds_alternative<CodeSignature>(read));
  const auto none = TrustAnchors::load();
  EXPECT_TRUE(none.certificates().empty());
  EXPECT_FALSE(std::get<CodeSignature>(read).isTrusted(none));
  // Without the anchor the chain is named as far as the signature's own certificates go.
  EXPECT_EQ(std::get<CodeSignature>(read).authorities(none),
            (std::vector<std::string>{"Developer ID Application: Tolvane Ltd (K4PZ72WN8E)",
                                      "Developer ID Certification Authority"}));
}

TEST_F(CodeSignatureTest, TheSignerTakesTheLeafThatBelongsToItsKeyAndRefusesBadInput) {
  std::string error;
  // The chain in another order: the leaf is found by its key.
  const std::string reversed = root.host("/private/var/tmp/reversed.pem");
  // With the intermediate first, a signer that simply took the first certificate as the leaf would
  // pick the wrong one.
  writeFile(reversed, readFile(chain.folder() + "/intermediate.pem") + readFile(chain.folder() + "/leaf.pem"));
  auto signer = CodeSigner::load(chain.keyPath(), reversed, error);
  ASSERT_TRUE(signer) << error;
  ASSERT_TRUE(signer->sign(executable, "com.Tolvane.Voltmere", error)) << error;
  auto read = this->read();
  ASSERT_TRUE(std::holds_alternative<CodeSignature>(read));
  EXPECT_TRUE(std::get<CodeSignature>(read).isTrusted(TrustAnchors::load()));

  SigningChain other(root.host("/private/var/tmp/other"));
  // The key comes from one chain and the certificates from another, so no certificate fits it and
  // the message has to say so.
  EXPECT_FALSE(CodeSigner::load(other.keyPath(), chain.chainPath(), error));
  EXPECT_NE(error.find("belongs to the key"), std::string::npos) << error;
  EXPECT_FALSE(CodeSigner::load(root.host("/nowhere.key"), chain.chainPath(), error));
  EXPECT_FALSE(CodeSigner::load(chain.keyPath(), root.host("/nowhere.pem"), error));

  // Kept for comparison at the end: a refused signing must leave the earlier signature exactly as
  // it was.
  const std::string before = readFile(CodeSignature::pathFor(executable));
  for (const std::string& identifier :
       std::vector<std::string>{"", "line\nbreak", "tab\there", std::string(256, 'a')}) {
    EXPECT_FALSE(signer->sign(executable, identifier, error)) << identifier;
  }
  EXPECT_FALSE(signer->sign(root.host("/Applications/Missing"), "com.Tolvane.Voltmere", error));
  EXPECT_EQ(readFile(CodeSignature::pathFor(executable)), before);
}

TEST(CodeDirectory, RoundTripsAndTakesOnlyTheExactDocument) {
  // A SHA-256 digest has 32 bytes; the later cases with 20 and 31 bytes are refused for their
  // length.
  const Bytes digest(32, 7);
  CodeDirectory directory{"com.Tolvane.Voltmere", digest};
  auto document = directory.serialize();
  ASSERT_TRUE(document);
  auto parsed = CodeDirectory::parse(*document);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->identifier, "com.Tolvane.Voltmere");
  EXPECT_EQ(parsed->digest, digest);

  // A valid document from which the refused ones are made by one change each, so that a refusal
  // points to that change.
  const Value::Dict sound{
      {"Version", 1}, {"Identifier", "com.Tolvane.Voltmere"}, {"HashType", "sha256"}, {"Digest", digest}};
  auto changed = [&](const std::string& key, Value value) {
    Value::Dict copy = sound;
    // A null value stands for removing the key, which is how the case without an identifier is
    // made.
    if (value.isNull()) {
      copy.erase(key);
    } else {
      copy[key] = std::move(value);
    }
    return *PropertyList::serialize(Value(copy), PropertyList::Format::XML);
  };
  // Parsing is strict about types, values, missing keys and additional ones: Version as the text
  // "1" fails just like the number 2. The last two are a list where a dictionary belongs and bytes
  // that are no property list.
  const std::vector<Bytes> refused = {
      changed("Version", 2),
      changed("Version", "1"),
      changed("HashType", "sha1"),
      changed("Digest", Bytes(20, 7)),
      changed("Identifier", ""),
      changed("Identifier", "two\nlines"),
      changed("Identifier", nullptr),
      changed("Extra", true),
      *PropertyList::serialize(Value(Value::Array{}), PropertyList::Format::XML),
      Bytes{'x'},
  };
  for (const auto& bytes : refused) EXPECT_FALSE(CodeDirectory::parse(bytes));
  // Writing applies the length rule too, so a digest one byte short yields no document.
  EXPECT_FALSE((CodeDirectory{"com.Tolvane.Voltmere", Bytes(31, 0)}.serialize()));
}

}  // namespace
}  // namespace platform
