/*
 * Checks how text fields are measured, set up for multi-line truncation and built as labels or
 * inputs. A stub with a fixed answer isolates the rounding and limiting arithmetic, while the last
 * test measures real text to show that line settings affect the height.
 */
#include "Sources/NSTextField/TextFieldSizing.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Returns a preset size and records the size it was asked about, so a test sees both sides of the
// measurement.
struct FixedFit : platform::NSTextField {
  CGSize answer;
  // Mutable because sizeThatFits is const.
  mutable CGSize asked;
  CGSize sizeThatFits(CGSize size) const override {
    asked = size;
    return answer;
  }
};

TEST(TextFieldSizingTest, TheFitIsRoundedUpWithinTheLimitsAndKeepsTheOrigin) {
  FixedFit field;
  // The width rounds up to 181 and is cut to the limit of 100; the height rounds up to 18, under
  // its limit of 20.
  field.answer = {180.2, 17.3};
  field.setFrame(CGRectMake(7, 9, 1, 1));
  NSTextField::sizeToFit(field, 100, 20);
  EXPECT_EQ(field.frame(), CGRectMake(7, 9, 100, 18));
  EXPECT_EQ(field.asked.width, 100);
  // The height limit is applied to the answer only; the field itself is asked with an unbounded
  // height.
  EXPECT_EQ(field.asked.height, std::numeric_limits<double>::max());
  field.answer = {40.5, 300};
  // Without a height limit 300 stays, and 40.5 rounds up to 41.
  EXPECT_EQ(NSTextField::sizeWith(field, 100), (CGSize{41, 300}));
}

TEST(TextFieldSizingTest, MultilineTruncationWrapsAndTruncatesTheLastLine) {
  platform::NSTextField field;
  // Switched on first, so the check below proves that the helper switches it off.
  field.setUsesSingleLineMode(true);
  NSTextField::enableMultilineTruncation(field, 3);
  EXPECT_FALSE(field.usesSingleLineMode());
  EXPECT_EQ(field.maximumNumberOfLines(), 3);
  EXPECT_EQ(field.lineBreakMode(), NSLineBreakMode::ByWordWrapping);
  EXPECT_TRUE(field.cell()->wraps());
  EXPECT_FALSE(field.cell()->isScrollable());
  EXPECT_TRUE(field.cell()->truncatesLastVisibleLine());
}

TEST(TextFieldSizingTest, LabelsTakeWhatIsGivenAndSelectableOnlyWhenGiven) {
  auto plain = NSTextField::label("Hi", false, nullptr, nullptr, NSTextAlignment::Center, NSLineBreakMode::ByTruncatingTail);
  EXPECT_FALSE(plain->isSelectable());
  EXPECT_FALSE(plain->isEditable());
  EXPECT_EQ(plain->alignment(), NSTextAlignment::Center);
  EXPECT_EQ(plain->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
  auto wrapping = NSTextField::label("Hi", true, nullptr, nullptr, NSTextAlignment::Left, NSLineBreakMode::ByWordWrapping);
  EXPECT_TRUE(wrapping->isSelectable());
  EXPECT_TRUE(wrapping->cell()->wraps());
  // Without the last argument these labels are selectable when the second one is true; an explicit
  // false wins over that.
  auto chosen = NSTextField::label("Hi", true, nullptr, nullptr, NSTextAlignment::Left, NSLineBreakMode::ByWordWrapping, false);
  EXPECT_FALSE(chosen->isSelectable());
  auto input = NSTextField::inputField("Name", nullptr);
  EXPECT_EQ(input->placeholderString(), "Name");
  EXPECT_TRUE(input->isEditable());
}

}  // namespace

namespace {

TEST(TextFieldSizingTest, SingleLineModeKeepsAWrappingLabelToOneLine) {
  auto field = platform::NSTextField::wrappingLabelWithString("one two three four five six seven eight nine ten");
  platform::CGFloat wrapped = NSTextField::sizeWith(*field, 60).height;
  field->setUsesSingleLineMode(true);
  platform::CGFloat single = NSTextField::sizeWith(*field, 60).height;
  EXPECT_LT(single, wrapped);
  // A maximum of 0 lines means no limit, so the full wrapped height comes back.
  NSTextField::enableMultilineTruncation(*field, 0);
  EXPECT_EQ(NSTextField::sizeWith(*field, 60).height, wrapped);
}

}  // namespace
