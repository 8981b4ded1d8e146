// UTF16Text, CharacterSet, NSRegularExpression, NSPredicate and CFStringTransform.

#include <gtest/gtest.h>

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/NSPredicate.h"
#include "platform/foundation/NSRegularExpression.h"
#include "platform/foundation/StringTransform.h"
#include "platform/foundation/UTF16Text.h"

namespace platform {
namespace {

// The units lie at a = 0, the pair = 1 and 2, e = 3, its accent = 4 and U+4E2D = 5, six in all.
// Offsets inside a character move to its edges: 2 goes back to 1, and 4 goes back to 3.
TEST(UTF16TextTest, CountsCodeUnitsAndKeepsCharactersWhole) {
  // "a", U+1F600 (a surrogate pair), "e" with a combining acute, "中".
  const UTF16Text text("a\U0001F600e\u0301\u4E2D");
  EXPECT_EQ(text.length(), 6u);
  EXPECT_EQ(text.characterStart(2), 1u) << "inside the pair";
  EXPECT_EQ(text.characterEnd(1), 3u);
  EXPECT_EQ(text.characterStart(4), 3u) << "the combining mark belongs to its e";
  EXPECT_EQ(text.scalarAt(1), U'\U0001F600');
  EXPECT_EQ(text.scalarEnd(1), 3u);

  struct Case {
    NSRange range;
    std::string substring;
  };
  // Both ends of a range move back to the start of the character they fall in, and the range is
  // clamped to the text. So {0, 2} ends at 1 and gives "a", while {4, 100} starts at 3. In the
  // last case location plus length would wrap round to 0, and the rest of the text must still come
  // back.
  const Case cases[] = {
      {{0, 1}, "a"},
      {{0, 2}, "a"},                        // the end falls inside the pair
      {{2, 4}, "\U0001F600e\u0301\u4E2D"},  // so does the start: the whole pair comes along
      {{4, 100}, "e\u0301\u4E2D"},
      {{100, 5}, ""},
      {{NSNotFound, NSNotFound}, ""},
      {{1, UINT64_MAX}, "\U0001F600e\u0301\u4E2D"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text.substring(c.range), c.substring) << c.range.location << "+" << c.range.length;
}

TEST(UTF16TextTest, ChecksAndLowercasesUTF8) {
  EXPECT_TRUE(UTF16Text::isValidUTF8(""));
  EXPECT_TRUE(UTF16Text::isValidUTF8("gr\u00FC\u00DF \U0001F600"));
  // In order: a sequence cut short, an overlong NUL, an encoded surrogate, a value above U+10FFFF
  // and a byte that never occurs in UTF-8.
  for (std::string bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF"})
    EXPECT_FALSE(UTF16Text::isValidUTF8(bad)) << bad.size();
  EXPECT_EQ(UTF16Text::lowercased("ZH\u00D6NG GU\u00D3"), "zh\u00F6ng gu\u00F3");
  // Uppercasing can lengthen a text: the sharp s turns into "SS", so three letters become four.
  EXPECT_EQ(UTF16Text::uppercased("k\u00F6\u00DF"), "K\u00D6SS");
}

// The two sets differ in line breaks: blanks are in both, and the line breaks tried here are just
// in the second. Inverting a set swaps its answer for each scalar.
TEST(CharacterSetTest, WhitespaceSetsAreThePlatformsOnes) {
  const auto whitespaces = CharacterSet::whitespaces();
  const auto withNewlines = CharacterSet::whitespacesAndNewlines();
  for (char32_t blank : {U' ', U'\t', U'\u00A0', U'\u3000'}) {
    EXPECT_TRUE(whitespaces.contains(blank)) << static_cast<unsigned>(blank);
    EXPECT_TRUE(withNewlines.contains(blank));
  }
  for (char32_t lineBreak : {U'\n', U'\r', U'\u0085', U'\u2028'}) {
    EXPECT_FALSE(whitespaces.contains(lineBreak)) << static_cast<unsigned>(lineBreak);
    EXPECT_TRUE(withNewlines.contains(lineBreak));
  }
  EXPECT_FALSE(withNewlines.contains(U'x'));
  const auto custom = CharacterSet::charactersIn("ab\u4E2D");
  EXPECT_TRUE(custom.contains(U'\u4E2D'));
  EXPECT_FALSE(custom.contains(U'c'));
  EXPECT_TRUE(custom.inverted().contains(U'c'));
  EXPECT_FALSE(custom.inverted().contains(U'a'));
}

// The union accepts what any one of the three classes holds. The last checks show that the classes
// stay apart: "$" is in the union but is not punctuation.
TEST(CharacterSetTest, PrintableClassesAreTheUnicodeCategories) {
  const auto printable =
      CharacterSet::alphanumerics().unioned(CharacterSet::punctuationCharacters()).unioned(CharacterSet::symbols());
  // Letters, a combining mark, digits, punctuation, currency, a math symbol, an arrow.
  for (char32_t scalar : {U'k', U'\u00DF', U'\u0301', U'7', U'\u0663', U'.', U'\u00BF', U'$', U'+', U'\u2190'})
    EXPECT_TRUE(printable.contains(scalar)) << static_cast<unsigned>(scalar);
  // Controls, spaces and a private-use scalar belong to none of them.
  for (char32_t scalar : {U'\u0010', U'\u001B', U' ', U'\u00A0', U'\uE000'})
    EXPECT_FALSE(printable.contains(scalar)) << static_cast<unsigned>(scalar);
  EXPECT_FALSE(CharacterSet::alphanumerics().contains(U'.'));
  EXPECT_FALSE(CharacterSet::punctuationCharacters().contains(U'$'));
  EXPECT_FALSE(CharacterSet::symbols().contains(U'k'));
}

// Most patterns appear both with and without an option on the same text, so the change in the
// count comes from the option alone.
TEST(NSRegularExpressionTest, EachOptionIsItsICUFlag) {
  struct Case {
    const char* pattern;
    unsigned options;
    const char* text;
    size_t matches;
  };
  // With comments allowed, "a b # comment" shrinks to "ab" and matches once in "ab a b". Unix line
  // separators leave \n as the line end, so the \r in "x\rx" no longer splits it and the count
  // falls from 2 to 0. A plain \b sees a boundary at the apostrophe of "can't", but Unicode word
  // boundaries keep the word whole.
  const Case cases[] = {
      {"abc", 0, "ABC abc", 1},
      {"abc", NSRegularExpressionCaseInsensitive, "ABC abc", 2},
      {"a b # comment", NSRegularExpressionAllowCommentsAndWhitespace, "ab a b", 1},
      {"a.c", 0, "abc a.c", 2},
      {"a.c", NSRegularExpressionIgnoreMetacharacters, "abc a.c", 1},
      {"a.c", 0, "a\nc", 0},
      {"a.c", NSRegularExpressionDotMatchesLineSeparators, "a\nc", 1},
      {"^x$", 0, "x\nx", 0},
      {"^x$", NSRegularExpressionAnchorsMatchLines, "x\nx", 2},
      {"^x$", NSRegularExpressionAnchorsMatchLines | NSRegularExpressionUseUnixLineSeparators, "x\rx", 0},
      {"^x$", NSRegularExpressionAnchorsMatchLines, "x\rx", 2},
      {"\\bcan\\b", 0, "can't", 1},
      {"\\bcan\\b", NSRegularExpressionUseUnicodeWordBoundaries, "can't", 0},
  };
  for (const auto& c : cases) {
    auto expression = NSRegularExpression::make(c.pattern, c.options);
    // The expression is dereferenced next, so a pattern that fails to compile has to end the test
    // here.
    ASSERT_TRUE(expression) << c.pattern;
    EXPECT_EQ(expression->matches(c.text).size(), c.matches) << c.pattern << " options " << c.options;
  }
  std::string error;
  // A pattern that does not compile yields an empty result and writes a message through the error
  // pointer, which may also be left out, as in the last check.
  EXPECT_FALSE(NSRegularExpression::make("(", 0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(NSRegularExpression::make("a", 1u << 7)) << "no such option";
}

// The emoji takes units 0 and 1, so "1x" starts at 2 and "2" sits at 5. Each result lists the
// whole match first and then one range per group. In the second match the optional (x) took no
// part and holds NSNotFoundRange, which is also the answer for group 9, past the last one.
TEST(NSRegularExpressionTest, RangesCountUTF16UnitsAndMissingGroupsAreNotFound) {
  auto expression = NSRegularExpression::make("(\\d)(x)?", 0);
  ASSERT_TRUE(expression);
  EXPECT_EQ(expression->numberOfCaptureGroups(), 2u);
  const auto results = expression->matches(
      "\U0001F600"
      "1x 2");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].ranges, (std::vector<NSRange>{{2, 2}, {2, 1}, {3, 1}}));
  EXPECT_EQ(results[1].ranges, (std::vector<NSRange>{{5, 1}, {5, 1}, NSNotFoundRange}));
  EXPECT_EQ(results[1].rangeAt(9), NSNotFoundRange);

  const UTF16Text text("1 2 3");
  // Units 1 to 3 of "1 2 3" hold " 2 ", so one digit matches. The range {4, 1000} is cut to the
  // final "3".
  EXPECT_EQ(expression->matches(text, {1, 3}).size(), 1u) << "only inside the range";
  EXPECT_EQ(expression->matches(text, {4, 1000}).size(), 1u) << "the range is clamped";
  // A closing "]" stays bare, while "}" and "/" do get a backslash.
  EXPECT_EQ(NSRegularExpression::escapedPattern("a.b*(c)[d]{e}^$|\\/?+"),
            "a\\.b\\*\\(c\\)\\[d]\\{e\\}\\^\\$\\|\\\\\\/\\?\\+");
}

TEST(NSPredicateTest, MatchesTheWholeTextOnly) {
  EXPECT_TRUE(NSPredicate::selfMatches("[0-9]+").evaluate("123"));
  EXPECT_FALSE(NSPredicate::selfMatches("[0-9]+").evaluate("123a"));
  EXPECT_FALSE(NSPredicate::selfMatches("[0-9]+").evaluate("a123"));
  EXPECT_TRUE(NSPredicate::selfMatches("[0-9]*").evaluate(""));
  // selfMatches gives no error for a broken pattern; evaluate answers false, even for a text
  // identical to the pattern.
  EXPECT_FALSE(NSPredicate::selfMatches("(").evaluate("(")) << "a pattern that does not compile matches nothing";
}

// The transform rewrites its argument in place, so the second call works on the pinyin left by the
// first and takes off its tone marks. An unknown transform returns false and leaves the text
// untouched.
TEST(CFStringTransformTest, WritesChineseAsPinyinAndStripsMarks) {
  std::string text = "\u4E2D\u56FD";  // 中国
  ASSERT_TRUE(CFStringTransform(text, kCFStringTransformToLatin, false));
  EXPECT_EQ(text, "zh\u014Dng gu\u00F3");
  ASSERT_TRUE(CFStringTransform(text, kCFStringTransformStripDiacritics, false));
  EXPECT_EQ(text, "zhong guo");
  std::string unchanged = "abc";
  EXPECT_FALSE(CFStringTransform(unchanged, "No-Such-Transform", false));
  EXPECT_EQ(unchanged, "abc");
}

}  // namespace
}  // namespace platform
