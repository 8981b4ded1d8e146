/*
 * Checks XML parsing from bytes to elements and their text. XMLDocument::fromData returns either a
 * document or an error with a message, and a document may still lack a root element. The helpers
 * below build input and unwrap that result for tests that expect success; tests of failure inspect
 * the result directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/XMLDocument.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

XMLElement rootOf(const std::string& text) {
  auto document = XMLDocument::fromData(bytes(text));
  // ADD_FAILURE records the parser's message and carries on; std::get on the next line then throws
  // for an error, which ends the test.
  if (auto* error = std::get_if<XMLDocument::Error>(&document)) ADD_FAILURE() << error->message;
  auto root = std::get<XMLDocument>(document).rootElement();
  // Throws because the ASSERT macros return without a value and so cannot be used in a function
  // that returns an element.
  if (!root) throw std::runtime_error("no root element in " + text);
  return *root;
}

// Opens and closes depth elements inside one another; a depth of 2 gives "<a><a></a></a>".
std::string nested(std::size_t depth) {
  std::string text;
  for (std::size_t level = 0; level < depth; ++level) text += "<a>";
  for (std::size_t level = 0; level < depth; ++level) text += "</a>";
  return text;
}

TEST(XMLDocument, ElementsAreTheDirectChildrenOfThatName) {
  XMLElement root = rootOf(
      "<?xml version=\"1.0\"?><Policy><Name>one</Name><Deep><Name>inner</Name></Deep>"
      "<Name>two</Name></Policy>");
  EXPECT_EQ(root.name(), "Policy");
  // "inner" must be missing from the result, as its Name sits inside Deep and is not a direct
  // child.
  auto names = root.elements("Name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].stringValue(), "one");
  EXPECT_EQ(names[1].stringValue(), "two");
  EXPECT_TRUE(root.elements("Missing").empty());
}

TEST(XMLDocument, StringValueJoinsAllDescendantTextAndCDATA) {
  // In document order: " a " with its spaces, "b", "c", the CDATA text "<d>" taken literally, "&",
  // and "A" from the character reference 0x41. The comment adds nothing.
  XMLElement root = rootOf("<r> a <b>b<c>c</c></b><![CDATA[<d>]]>&amp;&#x41;<!-- no --></r>");
  EXPECT_EQ(root.stringValue(), " a bc<d>&A");
  EXPECT_EQ(rootOf("<r/>").stringValue(), "");
}

TEST(XMLDocument, IllFormedDataIsAnError) {
  // Besides broken tags, this covers a second root element and text outside the root.
  for (const char* text : {"<r>", "<r></s>", "<r a=1/>", "<r/><s/>", "<r/>text", "just text"}) {
    SCOPED_TRACE(text);
    auto document = XMLDocument::fromData(bytes(text));
    ASSERT_TRUE(std::holds_alternative<XMLDocument::Error>(document));
    EXPECT_FALSE(std::get<XMLDocument::Error>(document).message.empty());
  }
}

TEST(XMLDocument, ADocumentWithoutElementsHasNoRoot) {
  for (const char* text : {"", "<?xml version=\"1.0\"?>", "<!-- only a comment -->"}) {
    SCOPED_TRACE(text);
    auto document = XMLDocument::fromData(bytes(text));
    // Input without an element is not an error, even when empty, so callers must check rootElement
    // separately.
    ASSERT_TRUE(std::holds_alternative<XMLDocument>(document));
    EXPECT_FALSE(std::get<XMLDocument>(document).rootElement());
  }
}

TEST(XMLDocument, DeclaredEntitiesAreNeverExpandedNorLoaded) {
  testsupport::TemporaryRoot root;
  const std::string secret = root.hostPath() + "/secret.txt";
  // The file really exists, so loading the external entity would put its text into the value
  // checked below.
  std::ofstream(secret) << "SECRET";
  XMLElement element = rootOf("<!DOCTYPE r [<!ENTITY xxe SYSTEM \"file://" + secret +
                              "\"><!ENTITY lol \"lollollol\">]><r><v>&xxe;</v><w>&lol;&lol;</w></r>");
  // References to declared entities stay in the text as written, for external and internal ones
  // alike.
  EXPECT_EQ(element.elements("v").at(0).stringValue(), "&xxe;");
  EXPECT_EQ(element.elements("w").at(0).stringValue(), "&lol;&lol;");
}

TEST(XMLDocument, NestingStopsAtTheLimit) {
  EXPECT_TRUE(std::holds_alternative<XMLDocument>(XMLDocument::fromData(bytes(nested(Value::maxNestingDepth)))));
  // One level past the limit tests the boundary itself. The far deeper input must come back as an
  // ordinary error too, which requires the limit to apply during parsing and not after a full
  // descent.
  for (std::size_t depth : {Value::maxNestingDepth + 1, std::size_t{200'000}}) {
    auto document = XMLDocument::fromData(bytes(nested(depth)));
    ASSERT_TRUE(std::holds_alternative<XMLDocument::Error>(document)) << depth;
  }
}

}  // namespace
}  // namespace platform
