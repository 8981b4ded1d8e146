/*
 * Checks text helpers: localized lookup, measuring, removing and trimming, substrings, and pinyin
 * conversion. The tables pair an input with the exact text expected back. Many cases turn on the
 * difference between UTF-16 units, scalars and whole characters, because a cut has to fall where
 * no character is split.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Sources/NSString/Text.h"
#include "platform/appkit/TextMeasurer.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace NSString {
namespace {

using platform::CharacterSet;

TEST(TextTest, LocalLooksTheTextUpInTheMainBundlesTable) {
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle app(
      root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}, {"CFBundleDevelopmentRegion", "en"}});
  app.writeResource("en.lproj/Localizable.strings", "\"Charge limit\" = \"Charge limit (80%)\";\n");
  EXPECT_EQ(local("Charge limit"), "Charge limit (80%)");
  EXPECT_EQ(local("Charge limit", "a comment for translators"), "Charge limit (80%)");
  // A key missing from the table comes back as its own text.
  EXPECT_EQ(local("Untranslated"), "Untranslated");
}

TEST(TextTest, SizeWithTakesTheMeasuredWidthAndLimitsTheHeight) {
  auto font = platform::NSFont::systemFontOfSize(10);  // deterministic: 6 per letter, 3 per blank, 12 per line
  // On one line the text would be 18 + 3 + 18 = 39 wide, just over 38, so it wraps into two lines:
  // 18 wide and 2 * 12 = 24 high. The next check caps that height at 20.
  EXPECT_EQ(sizeWith("abc def", 38, 100, *font), (platform::CGSize{18, 24}));
  EXPECT_EQ(sizeWith("abc def", 38, 20, *font), (platform::CGSize{18, 20}));
  EXPECT_EQ(sizeWith("abcdefghij", 1000, std::numeric_limits<double>::max(), *font), (platform::CGSize{60, 12}));
}

TEST(TextTest, RemovesEveryOccurrenceAndNeverLoopsOnAnEmptyPiece) {
  EXPECT_EQ(removingOccurrences("com.Tolvane.Voltmere.Helper", ".Helper"), "com.Tolvane.Voltmere");
  EXPECT_EQ(removingOccurrences("HelperHelperX", "Helper"), "X");
  // The search goes on behind the removed piece, so the single "a" left over is kept.
  EXPECT_EQ(removingOccurrences("aaa", "aa"), "a");
  EXPECT_EQ(removingOccurrences("abc", ""), "abc");
}

TEST(TextTest, TrimsOneEndOnly) {
  struct Case {
    std::string text, prefixWhitespace, suffixWhitespace, suffixWhitespaceAndNewline;
  };
  // The ideographic space and the no-break space count as whitespace, while \n and \r are trimmed
  // only by the newline variant; a line break at the end therefore shields the blanks before it.
  const Case cases[] = {
      {"", "", "", ""},
      {" \t\u3000", "", "", ""},
      {"  a b  ", "a b  ", "  a b", "  a b"},
      {"\n a \n", "\n a \n", "\n a \n", "\n a"},
      {" a\t \n\r ", "a\t \n\r ", " a\t \n\r", " a"},
      {"\u00A0\u4E2D\u00A0", "\u4E2D\u00A0", "\u00A0\u4E2D", "\u00A0\u4E2D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimmingPrefixWhitespace(c.text), c.prefixWhitespace) << c.text;
    EXPECT_EQ(trimmingSuffixWhitespace(c.text), c.suffixWhitespace) << c.text;
    EXPECT_EQ(trimmingSuffixWhitespaceAndNewline(c.text), c.suffixWhitespaceAndNewline) << c.text;
  }
  const auto marks = CharacterSet::charactersIn("\u0301x");
  // The set holds the combining accent as well as x, yet the accent after e survives, since taking
  // it would change a character that is kept.
  EXPECT_EQ(trimmingSuffixCharacters("abe\u0301xx", marks), "abe\u0301") << "the last kept scalar keeps its character";
  EXPECT_EQ(trimmingPrefixCharacters("xxab", marks), "ab");
  EXPECT_EQ(trimmingPrefixCharacters("xxx", marks), "");
  EXPECT_EQ(trimmingSuffixCharacters("\U0001F600x", marks), "\U0001F600");
}

TEST(TextTest, SubstringsClampAndNeverCutACharacter) {
  const std::string text = "ab\U0001F600c";  // UTF-16: a b (pair) c
  struct Case {
    platform::NSRange range;
    std::string with;
  };
  // The units are a at 0, b at 1, the pair at 2 and 3, and c at 4. An end inside the pair moves
  // back to its start, so {1, 2} gives only "b"; a start inside it moves back too, so {3, 2}
  // includes the whole emoji. Ranges past the end are cut off or empty.
  const Case cases[] = {
      {{0, 2}, "ab"},  {{1, 2}, "b"}, {{1, 3}, "b\U0001F600"}, {{1, 4}, "b\U0001F600c"}, {{3, 2}, "\U0001F600c"},
      {{4, 100}, "c"}, {{9, 1}, ""}};
  for (const auto& c : cases) EXPECT_EQ(substring(text, c.range), c.with) << c.range.location << "+" << c.range.length;
  EXPECT_EQ(substringFrom(text, 2), "\U0001F600c");
  EXPECT_EQ(substringFrom(text, 3), "\U0001F600c") << "inside the pair: from its start";
  EXPECT_EQ(substringFrom(text, 99), "");
  EXPECT_EQ(substringTo(text, 3), "ab") << "inside the pair: up to its start";
  EXPECT_EQ(substringTo(text, 4), "ab\U0001F600");
  EXPECT_EQ(substringTo(text, 99), text);
}

TEST(TextTest, PinyinWithEachOption) {
  const std::string beijing = "\u5317\u4EAC\u5927\u5B66";  // 北京大学
  struct Case {
    PinyinOptions options;
    std::string result;
  };
  // With firstChar the initials are joined without blanks, even when removeSpaces is false.
  const Case cases[] = {
      {{}, "b\u011Bi j\u012Bng d\u00E0 xu\u00E9"},
      {{.stripDiacritics = true}, "bei jing da xue"},
      {{.stripDiacritics = true, .removeSpaces = true}, "beijingdaxue"},
      {{.firstChar = true, .stripDiacritics = true}, "bjdx"},
      {{.firstChar = true, .stripDiacritics = true, .removeSpaces = false}, "bjdx"},
      {{.firstChar = true}, "bjdx"},
      {{.removeSpaces = true}, "b\u011Bij\u012Bngd\u00E0xu\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(pinyin(beijing, c.options), c.result);
  // Latin letters go through the same steps as the Chinese ones: the umlaut loses its dots and the
  // capitals are lowered, so both words end up alike.
  EXPECT_EQ(pinyin("Zh\u00D6NG \u4E2D", {.stripDiacritics = true, .lowercased = true}), "zhong zhong");
  EXPECT_EQ(pinyin("\u00C9t\u00E9 ABC", {.firstChar = true, .lowercased = true}), "\u00E9a")
      << "initials of each piece";
}

}  // namespace
}  // namespace NSString
