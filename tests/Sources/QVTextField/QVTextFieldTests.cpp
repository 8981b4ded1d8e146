/*
 * Runs one set of tests over a plain and a secure text field, then checks the secure field's
 * bullets on their own. The fixture puts the field in a titled window, makes that window key and
 * records what the change handler hears, while a UI driver pastes, types and clicks as a user
 * would. One group of tests follows the text from paste through filter to handler, another the
 * begin and end of editing, and a third the cell's geometry. Text comparisons give a bare true or
 * false to the test macros, because a macro that received the strings would print them on failure.
 */
#include "Sources/QVTextField/QVTextField.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRect;
using platform::CGRectMake;
using QVTextField::QVSecureTextField;
using QVTextField::QVTextField;

// A secure field's text never reaches a test message.
template <class Field>
::testing::AssertionResult hasText(const Field& field, const std::string& expected) {
  // The comparison runs inside the helper, so a test macro sees only the result. For the secure
  // type the next branch returns before the message that quotes the text.
  if (field.stringValue() == expected) return ::testing::AssertionSuccess();
  if constexpr (std::is_same_v<Field, QVSecureTextField>) return ::testing::AssertionFailure() << "(secure text differs)";
  return ::testing::AssertionFailure() << "text is \"" << field.stringValue() << "\", not \"" << expected << "\"";
}

// Each typed test gets a fresh window, field and change list for each of the two field types.
// Members inherited from this template need `this->` in the test bodies, because the base class
// depends on the type parameter.
template <class Field>
class QVTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The field has to be in the window before focus() can make it first responder.
    window->contentView()->addSubview(field);
    window->makeKeyAndOrderFront(nullptr);
    // Tests that install a handler of their own replace this one, and `changes` then stays empty.
    field->changedHandler = [this](const std::string& text) { changes.push_back(text); };
  }
  void focus() { window->makeFirstResponder(field); }
  std::string secretOfLastChange() const { return changes.empty() ? "none" : changes.back(); }

  platform::UIDriver driver;
  platform::NSWindow::Ref window =
      platform::NSWindow::make(CGRectMake(0, 0, 300, 100), platform::NSWindowStyleMaskTitled);
  std::shared_ptr<Field> field = Field::make(CGRectMake(10, 10, 200, 30));
  std::vector<std::string> changes;
};

using Fields = ::testing::Types<QVTextField, QVSecureTextField>;
TYPED_TEST_SUITE(QVTextFieldTest, Fields);

TYPED_TEST(QVTextFieldTest, MakingItInstallsTheCentringCellEditableAndItsOwnDelegate) {
  auto& field = *this->field;
  const bool plain = std::is_same_v<TypeParam, QVTextField>;
  EXPECT_EQ(field.cell()->className(), plain ? "QVTextFieldCell" : "QVSecureTextFieldCell");
  EXPECT_TRUE(field.isEditable());
  // The delegate is compared as an address: the field must be its own delegate, which is how it
  // hears its own editing notifications.
  EXPECT_EQ(field.delegate().get(), static_cast<platform::NSTextFieldDelegate*>(this->field.get()));
  EXPECT_FALSE(field.lineFeed());
  EXPECT_TRUE(field.cell()->isScrollable());
}

TYPED_TEST(QVTextFieldTest, TheFilterKeepsTheCharactersItsExpressionMatches) {
  struct Case {
    const char* what;
    std::optional<std::string> pattern;
    std::string pasted;
    std::string kept;
  };
  // The filter works on whole user-perceived characters, testing each one alone. So "^[a-z]$"
  // turns "ab1c" into "abc", although the whole string does not match it. "x*" matches the empty
  // string inside any character and so keeps everything, and a flag made of two code points is
  // kept as one.
  const Case cases[] = {
      {"one digit", "\\d", "a1b2", "12"},
      {"anchored at both ends: each character alone", "^[a-z]$", "ab1c", "abc"},
      {"an empty match counts", "x*", "a1!", "a1!"},
      {"a letter with a combining acute stays whole", "^e\u0301$", "e\u0301x", "e\u0301"},
      {"a flag stays whole", "\\p{Regional_Indicator}", "\U0001F1EB\U0001F1F7a", "\U0001F1EB\U0001F1F7"},
      {"an uncompilable pattern keeps the text", "(", "a1", "a1"},
      {"no pattern", std::nullopt, "a1", "a1"},
  };
  for (const auto& c : cases) {
    // Text, pattern and record are reset before the paste, so that the count below covers this
    // case's paste alone.
    this->field->setStringValue("");
    this->field->matchesRegexString = c.pattern;
    this->changes.clear();
    this->focus();
    this->driver.paste(c.pasted);
    EXPECT_TRUE(hasText(*this->field, c.kept)) << c.what;
    // Exactly one call is expected per paste, also when the filter rewrites the text; the rewrite
    // must not report a second change.
    ASSERT_EQ(this->changes.size(), 1u) << c.what;
    EXPECT_TRUE(this->changes.front() == c.kept) << c.what << ": the handler hears the filtered text";
    this->driver.endEditing();
  }
}

TYPED_TEST(QVTextFieldTest, ATextThatPassesIsNotWrittenBack) {
  this->field->matchesRegexString = "\\d";
  this->focus();
  // The display count serves as a counter of text writes, measured from here because earlier setup
  // may have raised it.
  std::size_t before = this->field->needsDisplayCount();
  this->driver.paste("12");
  EXPECT_EQ(this->field->needsDisplayCount(), before + 1) << "only the paste itself set the text";
  // The letter is written once by the paste and once more when the filter removes it, so the total
  // goes from 1 to 1 + 2 = 3. The handler still hears one change per paste.
  this->driver.paste("a");
  EXPECT_EQ(this->field->needsDisplayCount(), before + 3) << "the paste and the filter's write";
  EXPECT_EQ(this->changes.size(), 2u);
}

TYPED_TEST(QVTextFieldTest, AHandlerThatClearsItselfRunsToItsEnd) {
  auto heard = std::make_shared<std::vector<std::string>>();
  auto& field = *this->field;
  field.changedHandler = [&field, heard](const std::string& text) {
    // Clearing the handler from inside itself would destroy the running closure, and with it the
    // captured `heard`, unless the caller keeps the function alive until it returns. The next line
    // uses that capture to prove it.
    field.changedHandler = nullptr;
    heard->push_back(text);
  };
  this->focus();
  this->driver.paste("1");
  this->driver.paste("2");
  // Only "1" is heard; the second paste finds no handler.
  EXPECT_EQ(heard->size(), 1u);
}

TYPED_TEST(QVTextFieldTest, AnotherControlsNotificationIsIgnored) {
  this->field->matchesRegexString = "\\d";
  // If the filter ran for the other control's notification, this text would shrink to "1".
  this->field->setStringValue("a1");
  auto other = std::make_shared<platform::NSTextField>();
  std::string ended = "none";
  this->field->endEditHandler = [&](const std::string& text) { ended = text; };
  // The delegate methods are called directly with `other` as the sender, so the field has to
  // compare the sender with itself before it filters or reports.
  this->field->controlTextDidChange({platform::NSControlTextDidChangeNotification, platform::Value(other), std::nullopt});
  this->field->controlTextDidEndEditing(
      {platform::NSControlTextDidEndEditingNotification, platform::Value(other), std::nullopt});
  EXPECT_TRUE(hasText(*this->field, "a1"));
  EXPECT_TRUE(this->changes.empty());
  EXPECT_EQ(ended, "none");
}

TYPED_TEST(QVTextFieldTest, EditingEndsWithTheFinalText) {
  std::vector<std::string> ended;
  this->field->endEditHandler = [&](const std::string& text) { ended.push_back(text); };
  this->focus();
  this->driver.type("ok");
  this->driver.endEditing();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(ended.front() == "ok");
}

TYPED_TEST(QVTextFieldTest, TheBeginHandlerRunsBeforeThePlatformAnswersAlsoWhenItDeclines) {
  std::vector<bool> editingWhenCalled;
  this->field->beginEditHandler = [&] { editingWhenCalled.push_back(this->field->isEditing()); };
  EXPECT_TRUE(this->field->becomeFirstResponder());
  this->field->setEditable(false);
  this->field->setSelectable(false);
  EXPECT_FALSE(this->field->becomeFirstResponder()) << "the platform declines";
  // The first call finds the field not yet editing, so the handler sees false. That call succeeds
  // and leaves it editing, so the second call sees true, and the handler has run although the
  // platform then declines.
  EXPECT_EQ(editingWhenCalled, (std::vector<bool>{false, true}));
}

TYPED_TEST(QVTextFieldTest, LineFeedSetsTheCellsScrollingToItsNegation) {
  // The repeated false matters: the cell is first put into the wrong state, and setLineFeed must
  // correct it even when its own value does not change.
  for (bool lineFeed : {true, false, false, true}) {
    this->field->cell()->setScrollable(lineFeed);  // every assignment sets it again
    this->field->setLineFeed(lineFeed);
    EXPECT_EQ(this->field->lineFeed(), lineFeed);
    EXPECT_EQ(this->field->cell()->isScrollable(), !lineFeed);
  }
}

TYPED_TEST(QVTextFieldTest, TheDrawingRectangleIsTheTextsHeightCentredInTheBounds) {
  // The deterministic measurer: a 13-point line is 15.6 high; the bezeled cell adds 2 above and
  // below and 3 at the sides.
  struct Case {
    platform::CGFloat height;
    CGRect drawing;
  };
  // Text plus insets is 15.6 + 4 = 19.6 high. At height 30 the origin is 2 + (30 - 19.6) / 2 =
  // 7.2, which leaves 7.2 above and below the 15.6 line. At 23.6 the platform's rectangle is 23.6
  // - 4 = 19.6, no taller than the text, so it stays at 2.
  const Case cases[] = {
      {30, CGRectMake(3, 7.2, 194, 19.6)},
      {50, CGRectMake(3, 17.2, 194, 19.6)},
      {23.6, CGRectMake(3, 2, 194, 19.6)},
      {20, CGRectMake(3, 2, 194, 16)},  // not taller than the text: the platform's rectangle
  };
  this->field->setStringValue("Text");
  for (const auto& c : cases) {
    CGRect drawing = this->field->cell()->drawingRectForBounds(CGRectMake(0, 0, 200, c.height));
    // The vertical values come from fractions such as 15.6 that binary floating point cannot hold
    // exactly, hence the tolerance; the horizontal ones are whole numbers and compare exactly.
    EXPECT_NEAR(drawing.origin.y, c.drawing.origin.y, 1e-9) << c.height;
    EXPECT_NEAR(drawing.size.height, c.drawing.size.height, 1e-9) << c.height;
    EXPECT_EQ(drawing.origin.x, c.drawing.origin.x);
    EXPECT_EQ(drawing.size.width, c.drawing.size.width);
  }
}

TYPED_TEST(QVTextFieldTest, FocusSelectsAndAClickEditsInTheCentredLineUnlessLineFeed) {
  using Call = platform::NSCellEditingCall;
  const CGRect bounds = this->field->bounds();
  const CGRect centred = this->field->cell()->drawingRectForBounds(bounds);
  for (bool lineFeed : {false, true}) {
    this->field->setLineFeed(lineFeed);
    const CGRect expected = lineFeed ? bounds : centred;
    // The cell's call log keeps growing over both rounds, so each round looks only at the two
    // entries after this count.
    auto calls = this->field->cell()->editingCalls().size();
    this->focus();
    // Focus is dropped so that the click has to begin a new editing session instead of landing in
    // the one already open.
    this->window->makeFirstResponder(nullptr);
    this->driver.click(*this->field, platform::CGPoint{5, 5});
    const auto& made = this->field->cell()->editingCalls();
    ASSERT_EQ(made.size(), calls + 2) << lineFeed;
    EXPECT_EQ(made[calls], (Call{Call::Kind::select, expected})) << "keyboard focus, lineFeed " << lineFeed;
    EXPECT_EQ(made[calls + 1], (Call{Call::Kind::edit, expected})) << "mouse-down, lineFeed " << lineFeed;
    this->window->makeFirstResponder(nullptr);
  }
}

TYPED_TEST(QVTextFieldTest, EveryMouseDownIsAHitOnEditableText) {
  platform::NSEvent far;
  far.type = platform::NSEventType::LeftMouseDown;
  // The point lies far outside the field's bounds, so an ordinary hit test would not report text
  // here.
  far.locationInWindow = {1000, 1000};
  EXPECT_EQ(this->field->cell()->hitTestForEvent(far, this->field->bounds(), *this->field),
            platform::NSCellHitEditableTextArea);
}

TEST(QVSecureTextField, DrawsABulletPerCharacter) {
  auto field = QVSecureTextField::make(CGRectMake(0, 0, 100, 22));
  // Five code points make three visible characters: an accented letter, a flag and "x". Hence
  // three bullets.
  field->setStringValue("e\u0301\U0001F1EB\U0001F1F7x");
  EXPECT_EQ(field->displayedString(), "\u2022\u2022\u2022");
  field->setStringValue("secret");
  EXPECT_EQ(field->description().find("secret"), std::string::npos) << "no text in the description";
}

}  // namespace
