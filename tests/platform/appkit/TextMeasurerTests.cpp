#include <gtest/gtest.h>

#include <limits>

#include "platform/appkit/TextMeasurer.h"

// fontconfig keeps its caches where LeakSanitizer does not look, so the blocks that pango's
// first layout makes it allocate look lost at exit; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace platform {
namespace {

constexpr double unlimited = std::numeric_limits<double>::max();

class TextMeasurerTest : public ::testing::Test {
 protected:
  // 10 points: a character 6 wide, a blank 3, an ideograph 10, a line 12 high.
  NSFont::Ref font = NSFont::systemFontOfSize(10);
};

TEST_F(TextMeasurerTest, TheDeterministicMeasurerWrapsAtBlanksWithinTheWidth) {
  const DeterministicTextMeasurer measurer;
  struct Case {
    const char* text;
    double width;
    unsigned options;
    CGSize size;
  };
  const Case cases[] = {
      {"", 100, NSStringDrawingUsesLineFragmentOrigin, {0, 0}},
      {"abc", unlimited, NSStringDrawingUsesLineFragmentOrigin, {18, 12}},
      {"abc def", 38, NSStringDrawingUsesLineFragmentOrigin, {18, 24}},  // "abc " then "def"
      {"abc def", 39, NSStringDrawingUsesLineFragmentOrigin, {39, 12}},
      {"abc def", 39, 0, {39, 12}},                                         // one line without the option
      {"abcdefghij", 30, NSStringDrawingUsesLineFragmentOrigin, {30, 24}},  // a word wider than a line breaks inside
      {"ab\ncd", unlimited, NSStringDrawingUsesLineFragmentOrigin, {12, 24}},
      {"\u4E2D\u6587", unlimited, NSStringDrawingUsesLineFragmentOrigin, {20, 12}},
      {"e\u0301", unlimited, NSStringDrawingUsesLineFragmentOrigin, {6, 12}},  // one character
      {"ab   ", unlimited, NSStringDrawingUsesLineFragmentOrigin, {12, 12}},   // trailing blanks do not count
  };
  for (const auto& c : cases)
    EXPECT_EQ(measurer.boundingSize(c.text, *font, {c.width, unlimited}, c.options), c.size)
        << c.text << " in " << c.width;
}

TEST_F(TextMeasurerTest, AnInstalledMeasurerAnswersForTheScope) {
  struct Fixed : TextMeasurer {
    CGSize boundingSize(const std::string&, const NSFont&, CGSize, unsigned) const override { return {1, 2}; }
  };
  EXPECT_EQ(boundingRect("abc", {100, unlimited}, NSStringDrawingUsesLineFragmentOrigin, *font).size, (CGSize{18, 12}));
  {
    ScopedTextMeasurer scope(std::make_shared<Fixed>());
    EXPECT_EQ(boundingRect("abc", {100, unlimited}, 0, *font), (CGRect{{0, 0}, {1, 2}}));
  }
  EXPECT_EQ(boundingRect("abc", {100, unlimited}, 0, *font).size, (CGSize{18, 12}));
}

TEST_F(TextMeasurerTest, PangoMeasuresWithTheMachinesFonts) {
  const PangoTextMeasurer pango;
  const CGSize line =
      pango.boundingSize("Battery limit", *font, {unlimited, unlimited}, NSStringDrawingUsesLineFragmentOrigin);
  EXPECT_GT(line.width, 20);
  EXPECT_GT(line.height, 5);
  const CGSize wrapped =
      pango.boundingSize("Battery limit", *font, {line.width / 2, unlimited}, NSStringDrawingUsesLineFragmentOrigin);
  EXPECT_LE(wrapped.width, line.width / 2 + 0.5);
  EXPECT_GT(wrapped.height, line.height * 1.5);
  EXPECT_EQ(pango.boundingSize("", *font, {100, 100}, 0), (CGSize{0, 0}));
}

}  // namespace
}  // namespace platform
