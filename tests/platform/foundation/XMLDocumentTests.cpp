/*
 * Feeds small XML texts, held as C++ literals, through XMLDocument::fromData and checks which of
 * its two results comes back: a document or an Error with a message. Tests about content go
 * through rootOf, which turns a parse error or a missing root into a test failure. Tests about
 * refusal look at the variant itself. The tests share no state, and one of them writes a file
 * under a temporary root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/foundation/XMLDocument.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The parser's message is recorded first because std::get on a variant holding an Error then
// throws std::bad_variant_access, which says nothing about the XML. That exception, like the one
// for a missing root, ends the calling test as failed.
XMLElement rootOf(const std::string& text) {
  auto document = XMLDocument::fromData(bytes(text));
  if (auto* error = std::get_if<XMLDocument::Error>(&document)) ADD_FAILURE() << error->message;
  auto root = std::get<XMLDocument>(document).rootElement();
  if (!root) throw std::runtime_error("no root element in " + text);
  return *root;
}

// nested(2) gives "<a><a></a></a>", and nested(0) gives an empty text.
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
  auto names = root.elements("Name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].stringValue(), "one");
  EXPECT_EQ(names[1].stringValue(), "two");
  EXPECT_TRUE(root.elements("Missing").empty());
}

TEST(XMLDocument, StringValueJoinsAllDescendantTextAndCDATA) {
  // Traced in document order: " a " + "b" + "c" + "<d>" + "&" + "A". The leading space stays, the
  // CDATA markup is dropped but its content is taken literally, and the comment adds nothing.
  XMLElement root = rootOf("<r> a <b>b<c>c</c></b><![CDATA[<d>]]>&amp;&#x41;<!-- no --></r>");
  EXPECT_EQ(root.stringValue(), " a bc<d>&A");
  EXPECT_EQ(rootOf("<r/>").stringValue(), "");
}

TEST(XMLDocument, IllFormedDataIsAnError) {
  using namespace std::string_literals;
  // Each entity is ten times the one before: a is 10 characters, b is 100, and h would be 10^8,
  // all from a few hundred bytes of input.
  const std::string laughs =
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"s + "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">" +
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">" + "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">" +
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">" + "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">" +
      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">" + "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><r>&h;</r>";
  // The s suffix matters in the rows that contain \0: a plain literal would be cut at the first
  // NUL, so "<r/>\0" would arrive as the well-formed "<r/>".
  const std::pair<const char*, std::string> rows[] = {
      {"unclosed element", "<r>"},
      {"mismatched end tag", "<r></s>"},
      {"unquoted attribute", "<r a=1/>"},
      {"second root element", "<r/><s/>"},
      {"text after the root", "<r/>text"},
      {"text only", "just text"},
      {"bare ampersand", "<Policy><Name>Tom & Jerry</Name><ForceUpdateToTheLatest>true</ForceUpdateToTheLatest></Policy>"},
      {"undeclared entity", "<r>&nbsp;</r>"},
      {"]]> in text", "<r>a]]>b</r>"},
      {"< in an attribute value", "<r a=\"x<y\"/>"},
      {"control character", "<r>\x01</r>"},
      {"character reference to NUL", "<r>&#0;</r>"},
      {"repeated attribute", "<r a=\"1\" a=\"2\"/>"},
      {"DOCTYPE after the root", "<r/><!DOCTYPE x>"},
      {"trailing NUL byte", "<r/>\0"s},
      {"XML declaration not at the start", " <?xml version=\"1.0\"?><r/>"},
      {"invalid UTF-8", "<r>\xff</r>"},
      {"recursive entity", "<!DOCTYPE r [<!ENTITY a \"&a;\">]><r>&a;</r>"},
      {"external entity in an attribute", "<!DOCTYPE r [<!ENTITY x SYSTEM \"x.txt\">]><r a=\"&x;\"/>"},
      {"entities that amplify a billionfold", laughs},
      {"UTF-32", "\xff\xfe\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0"s},
  };
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    auto document = XMLDocument::fromData(bytes(text));
    // This has to be an ASSERT, since the std::get below it throws when the text was accepted.
    ASSERT_TRUE(std::holds_alternative<XMLDocument::Error>(document));
    EXPECT_FALSE(std::get<XMLDocument::Error>(document).message.empty());
  }
}

TEST(XMLDocument, UTF8UTF16AndDeclaredLatin1AreRead) {
  using namespace std::string_literals;
  // Each row spells the same document, an r element holding U+00E9, in another encoding. The
  // digits of the version are written \x31 and \x30 because a digit directly after \0 would be
  // read as part of the octal escape.
  const std::pair<const char*, std::string> rows[] = {
      {"UTF-8", "<r>\xc3\xa9</r>"},
      {"UTF-8 with a BOM", "\xef\xbb\xbf<r>\xc3\xa9</r>"},
      {"UTF-16LE with a BOM", "\xff\xfe<\0r\0>\0\xe9\0<\0/\0r\0>\0"s},
      {"UTF-16BE with a BOM", "\xfe\xff\0<\0r\0>\0\xe9\0<\0/\0r\0>"s},
      {"UTF-16LE declared", "<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0?\0>\0"
                            "<\0r\0>\0\xe9\0<\0/\0r\0>\0"s},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>"},
  };
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    XMLElement root = rootOf(text);
    EXPECT_EQ(root.name(), "r");
    // Whatever the input encoding, the text comes out as UTF-8: U+00E9 is the two bytes c3 a9.
    EXPECT_EQ(root.stringValue(), "\xc3\xa9");
  }
}

TEST(XMLDocument, ADocumentWithoutElementsHasNoRoot) {
  // Having no element at all is not an error, unlike "just text" in the test of ill-formed data.
  for (const char* text : {"", "<?xml version=\"1.0\"?>", "<!-- only a comment -->"}) {
    SCOPED_TRACE(text);
    auto document = XMLDocument::fromData(bytes(text));
    ASSERT_TRUE(std::holds_alternative<XMLDocument>(document));
    EXPECT_FALSE(std::get<XMLDocument>(document).rootElement());
  }
}

TEST(XMLDocument, DeclaredEntitiesAreNeverExpandedNorLoaded) {
  testsupport::TemporaryRoot root;
  const std::string secret = root.hostPath() + "/secret.txt";
  // The file really exists, so loading it would show up as SECRET in the text of v. The temporary
  // stream is closed at the end of this statement, before the parser runs.
  std::ofstream(secret) << "SECRET";
  XMLElement element = rootOf("<!DOCTYPE r [<!ENTITY xxe SYSTEM \"file://" + secret +
                              "\"><!ENTITY lol \"lollollol\">]><r><v>&xxe;</v><w>&lol;&lol;</w></r>");
  // References to declared entities stay in the text as they were written. Only an undeclared
  // name, as in the row with &nbsp;, makes the document an error.
  EXPECT_EQ(element.elements("v").at(0).stringValue(), "&xxe;");
  EXPECT_EQ(element.elements("w").at(0).stringValue(), "&lol;&lol;");
}

// The limit is inclusive: a depth of maxNestingDepth parses and one more is an error. The depth of
// 200,000, about 1.4 MB of tags, shows that input far beyond the limit is still answered with an
// Error.
TEST(XMLDocument, NestingStopsAtTheLimit) {
  EXPECT_TRUE(std::holds_alternative<XMLDocument>(XMLDocument::fromData(bytes(nested(Value::maxNestingDepth)))));
  for (std::size_t depth : {Value::maxNestingDepth + 1, std::size_t{200'000}}) {
    auto document = XMLDocument::fromData(bytes(nested(depth)));
    ASSERT_TRUE(std::holds_alternative<XMLDocument::Error>(document)) << depth;
  }
}

}  // namespace
}  // namespace platform
