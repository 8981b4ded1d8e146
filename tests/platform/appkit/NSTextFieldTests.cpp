/*
 * Checks the size a text field asks for, the flags that make a label passive, and the two-way link
 * between a field and its cell.
 */
#include "platform/appkit/NSTextField.h"

#include <gtest/gtest.h>

namespace {

TEST(NSTextField, ItFitsItsTextAtTheWidthLessFourPlusFourWithinItsLines) {
  // The deterministic measurer: each character 0.6 em (7.8 points at 13), a blank 0.3 em, each line
  // 15.6 high.
  struct Case {
    const char* what;
    const char* text;
    bool wraps;
    long maximumLines;
    platform::CGFloat width;
    platform::CGSize expected;
  };
  // A width of 100 leaves 96 for text. "abcd abcd" takes 8 * 7.8 + 3.9 = 66.3, and another blank
  // and word would make 101.4, so the third word wraps. A limit of one line cuts the height but
  // keeps the width, while a maximum of 0 sets no limit. Empty text leaves just the 4 points of
  // padding and no height.
  const Case cases[] = {
      {"one line", "abcd", false, 0, 100, {4 * 7.8 + 4, 15.6}},
      {"wrapping at 100 - 4 points", "abcd abcd abcd", true, 0, 100, {8 * 7.8 + 3.9 + 4, 2 * 15.6}},
      {"limited to one line", "abcd abcd abcd", true, 1, 100, {8 * 7.8 + 3.9 + 4, 15.6}},
      {"empty", "", true, 0, 100, {4, 0}},
  };
  for (const auto& c : cases) {
    auto field = platform::NSTextField::wrappingLabelWithString(c.text);
    field->cell()->setWraps(c.wraps);
    field->setMaximumNumberOfLines(c.maximumLines);
    // The height of 1000 is far above what any case needs, so only the width shapes the result.
    auto size = field->sizeThatFits({c.width, 1000});
    EXPECT_NEAR(size.width, c.expected.width, 1e-9) << c.what;
    EXPECT_NEAR(size.height, c.expected.height, 1e-9) << c.what;
  }
}

TEST(NSTextField, LabelsAreNotEditableAndAReplacedCellServesTheField) {
  auto label = platform::NSTextField::labelWithString("Label");
  EXPECT_FALSE(label->isEditable());
  EXPECT_FALSE(label->isSelectable());
  EXPECT_FALSE(label->isBordered());
  EXPECT_FALSE(label->drawsBackground());
  EXPECT_FALSE(label->acceptsFirstResponder());
  auto field = platform::NSTextField::textFieldWithString("x");
  EXPECT_TRUE(field->cell()->isScrollable());
  auto cell = std::make_shared<platform::NSTextFieldCell>();
  field->setCell(cell);
  EXPECT_EQ(field->cell(), cell);
  // setCell() also points the new cell back at the field.
  EXPECT_EQ(cell->controlView(), field);
  // Null is ignored, so a field is not left without a cell.
  field->setCell(nullptr);
  EXPECT_EQ(field->cell(), cell);
  auto secure = std::make_shared<platform::NSSecureTextField>();
  // A secure field creates its own kind of cell, already linked back to it.
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::NSSecureTextFieldCell>(secure->cell()));
  EXPECT_EQ(secure->cell()->controlView(), secure);
}

}  // namespace
