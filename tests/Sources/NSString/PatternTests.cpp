/*
 * Checks regular expression matching and literal text search, both of which report ranges in
 * UTF-16 units.
 */
#include <gtest/gtest.h>

#include "Sources/NSString/Pattern.h"

namespace NSString {
namespace {

using platform::NSNotFoundRange;
using platform::NSRange;

TEST(PatternTest, MatchListsTheWholeMatchThenEachGroup) {
  // Two groups make three ranges per match. In the second match "(b)?" finds nothing but still
  // fills its place, so the list can be read in steps of three.
  EXPECT_EQ(match("a1b a2", "a(\\d)(b)?", 0),
            (std::vector<NSRange>{{0, 3}, {1, 1}, {2, 1}, {4, 2}, {5, 1}, NSNotFoundRange}));
  EXPECT_EQ(match("ABC abc", "abc", platform::NSRegularExpressionCaseInsensitive),
            (std::vector<NSRange>{{0, 3}, {4, 3}}));
  EXPECT_EQ(match("\u4E2D\U0001F600x", "x", 0), (std::vector<NSRange>{{3, 1}})) << "UTF-16 offsets";
  EXPECT_TRUE(match("abc", "(", 0).empty());
  EXPECT_TRUE(match("abc", "z", 0).empty());
}

TEST(PatternTest, RangesOfFindsLiteralTextHoweverManyMetacharactersItHolds) {
  struct Case {
    std::string text, search;
    std::vector<NSRange> ranges;
  };
  // Matches do not overlap: in "aaaa" the search goes on behind the first pair, giving 0 and 2 but
  // not 1. An empty search finds nothing.
  const Case cases[] = {
      {"a.b axb a.b", "a.b", {{0, 3}, {8, 3}}},
      {"f(x) = (x)", "(x)", {{1, 3}, {7, 3}}},
      {"1+1=2, 1+1", "1+1", {{0, 3}, {7, 3}}},
      {"C:\\dir\\", "\\", {{2, 1}, {6, 1}}},
      {"[a] [a]", "[a]", {{0, 3}, {4, 3}}},
      {"aaaa", "aa", {{0, 2}, {2, 2}}},
      {"abc", "", {}},
      {"abc", "d", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(rangesOf(c.text, c.search), c.ranges) << c.search << " in " << c.text;
}

}  // namespace
}  // namespace NSString
