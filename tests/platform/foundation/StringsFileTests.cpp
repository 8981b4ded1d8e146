/*
 * Checks how StringsFile turns the bytes of a strings file into a dictionary: first the text form,
 * then UTF-16 input and a property list, then malformed input and reading from disk. The syntax
 * cases hand bytes in memory straight to parse, while readFile gets real paths below a temporary
 * root. Both report failure as nullopt, so a refused file cannot be mistaken for a dictionary
 * without entries.
 */
#include "platform/foundation/StringsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Value;

platform::Bytes bytes(std::string_view text) { return platform::Bytes(text.begin(), text.end()); }

TEST(StringsFile, ReadsTheTextForm) {
  const char* text =
      "/* the name under the icon */\n"
      "\"CFBundleDisplayName\" = \"Volt \\\"mere\\\"\";\n"
      "// a line comment\n"
      "CFBundleName = Voltmere;\n"
      "\"Tab\"=\"a\\tb\\n\";\"Keycap\" = \"\\U0031\\U20E3\";\n"
      "\"KeyOnly\";\n"
      "\"中文\" = \"电池\";";
  // The doubled backslashes leave the escapes for the parser to decode: \U0031 and \U20E3 each
  // take four hex digits and become "1" and U+20E3. A key without "=" is its own value, and
  // neither spaces around "=" nor a line break between entries is needed.
  EXPECT_EQ(platform::StringsFile::parse(bytes(text)), (Value::Dict{{"CFBundleDisplayName", "Volt \"mere\""},
                                                                    {"CFBundleName", "Voltmere"},
                                                                    {"Tab", "a\tb\n"},
                                                                    {"Keycap", "1\u20E3"},
                                                                    {"KeyOnly", "KeyOnly"},
                                                                    {"中文", "电池"}}));
  EXPECT_EQ(platform::StringsFile::parse(bytes("")), Value::Dict{});
}

TEST(StringsFile, ReadsUtf16AndPropertyLists) {
  // After the FF FE mark each unit has its low byte first: 35 75 is U+7535, and 3D D8 0B DD is the
  // surrogate pair D83D DD0B, which joins to U+1F50B.
  const platform::Bytes utf16le = {0xFF, 0xFE, 'a', 0, '=', 0, '"', 0, 0x35, 0x75, 0x3D, 0xD8, 0x0B, 0xDD, '"', 0, ';', 0};
  EXPECT_EQ(platform::StringsFile::parse(utf16le), (Value::Dict{{"a", "电🔋"}}));
  const platform::Bytes utf16be = {0xFE, 0xFF, 0, 'k', 0, ';'};
  EXPECT_EQ(platform::StringsFile::parse(utf16be), (Value::Dict{{"k", "k"}}));
  EXPECT_EQ(platform::StringsFile::parse(bytes("<plist><dict><key>a</key><string>b</string></dict></plist>")),
            (Value::Dict{{"a", "b"}}));
}

TEST(StringsFile, RejectsMalformedFiles) {
  // One fault spoils the whole file; no entries read before it are returned. The last two texts
  // are well-formed property lists, refused because a value is an integer or the root is an array.
  for (const char* text : {"a = b", "\"a\" = \"b", "= b;", "a = ;", "a b;", "\"a\" = \"\\U12\";", "a = \"\\",
                           "<plist><dict><key>a</key><integer>1</integer></dict></plist>", "<plist><array/></plist>"})
    EXPECT_EQ(platform::StringsFile::parse(bytes(text)), std::nullopt) << text;
  EXPECT_EQ(platform::StringsFile::parse({0xFF, 0xFE, 'a'}), std::nullopt) << "odd UTF-16 length";
  // D83D is a high surrogate, and the unit after it is ";" instead of a low one.
  EXPECT_EQ(platform::StringsFile::parse({0xFF, 0xFE, 0x3D, 0xD8, ';', 0}), std::nullopt) << "lone surrogate";
  EXPECT_EQ(platform::StringsFile::readFile("/nonexistent/InfoPlist.strings"), std::nullopt);
}

TEST(StringsFile, ReadsOnlyARegularFileWithinTheBound) {
  testsupport::TemporaryRoot root;
  const std::string path = root.hostPath() + "/InfoPlist.strings";
  std::ofstream(path) << "CFBundleName = Voltmere;";
  // The text is 24 bytes long, so a bound of 24 still admits it and 23 does not: the limit is
  // inclusive.
  EXPECT_EQ(platform::StringsFile::readFile(path, 24), (Value::Dict{{"CFBundleName", "Voltmere"}}));
  EXPECT_EQ(platform::StringsFile::readFile(path, 23), std::nullopt);
  const std::string fifo = root.hostPath() + "/fifo.strings";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A plain blocking open of a FIFO waits for a writer, and none ever comes here, so a regression
  // would hang the test instead of failing it.
  EXPECT_EQ(platform::StringsFile::readFile(fifo), std::nullopt) << "a FIFO, not waited on";
}

}  // namespace
