/*
 * Checks which tip a button chooses, when its tip window appears, where it sits and how it goes
 * away, together with the button's tint. The fixture places a button in a borderless window and
 * moves a simulated mouse over it; the tip is then found as the first child of that window.
 * Because both the button's window and the mouse position carry over between table rows, the loops
 * that hover move the pointer off the button before the next row. Two tests at the end look at the
 * tip window alone, for its size and its passive behaviour, and a last one checks that it is freed
 * once hidden.
 */
#include "Sources/QVTipButton/QVTipButton.h"

#include <gtest/gtest.h>

#include "Sources/QVTipButton/QVTipWindow.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSTextColors.h"
#include "platform/appkit/UIDriver.h"
#include "platform/quartzcore/CALayer.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using QVTipButton::QVTipWindow;
using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::CGRectMake;
using platform::NSColor;
using TipButton = QVTipButton::QVTipButton;

// A content view whose y axis runs downwards, used to test the tip's placement in both coordinate
// directions.
class FlippedView : public platform::NSView {
 public:
  bool isFlipped() const override { return true; }
};

platform::NSImage::Ref image() { return std::make_shared<platform::NSImage>(platform::CGSize{16, 16}); }

enum class Tint { none, secondary, accent };

// Reduces the button's tint to the few values the tests compare. An unknown colour records a
// failure but lets the test go on, and then counts as none.
Tint tintOf(const TipButton& button) {
  const auto& color = button.contentTintColor();
  if (!color) return Tint::none;
  if (color == platform::NSSecondaryLabelColor()) return Tint::secondary;
  if (color == NSColor::controlAccentColor()) return Tint::accent;
  ADD_FAILURE() << "unexpected tint " << color->description();
  return Tint::none;
}

class QVTipButtonTest : public ::testing::Test {
 public:
  // The switch is static and so shared by all buttons; a test that left it off would suppress tips
  // in the tests that follow.
  void TearDown() override { TipButton::setShowTip(true); }

  // A borderless window at `origin` with the button at (50, 40, 30, 20) of its content view.
  void place(TipButton::Ref made, CGPoint origin = {100, 100}, bool flipped = false) {
    button = std::move(made);
    window = platform::NSWindow::make(CGRectMake(origin.x, origin.y, 300, 200), platform::NSWindowStyleMaskBorderless);
    // The content view must be exchanged before the button is added, or the button would stay
    // behind in the old view.
    if (flipped) window->setContentView(std::make_shared<FlippedView>());
    button->setFrame(CGRectMake(50, 40, 30, 20));
    window->contentView()->addSubview(button);
    window->orderFront(nullptr);
  }
  void hover(CGPoint inButton = {10, 10}) { driver.moveMouse(*button, inButton); }
  // Null means that no child window exists, or that the first one is not a tip window.
  std::shared_ptr<QVTipWindow> tipWindow() const {
    if (window->childWindows().empty()) return nullptr;
    return std::dynamic_pointer_cast<QVTipWindow>(window->childWindows().front());
  }

  platform::UIDriver driver;
  TipButton::Ref button;
  platform::NSWindow::Ref window;
};

TEST_F(QVTipButtonTest, TipFollowsStateAlternateImageAndAlternateTip) {
  struct Case {
    platform::NSControlStateValue state;
    bool alternateImage;
    std::optional<std::string> alternateTip;
    std::optional<std::string> expected;
  };
  // The alternate tip counts only in the on state. With an alternate image but no alternate tip,
  // the on state has no tip at all; without either, it falls back to "plain". The mixed state
  // behaves like off.
  const Case cases[] = {
      {platform::NSControlStateValueOff, false, std::nullopt, "plain"},
      {platform::NSControlStateValueOff, true, "alternate", "plain"},
      {platform::NSControlStateValueMixed, true, "alternate", "plain"},
      {platform::NSControlStateValueOn, true, "alternate", "alternate"},
      {platform::NSControlStateValueOn, true, std::nullopt, std::nullopt},
      {platform::NSControlStateValueOn, false, "alternate", "alternate"},
      {platform::NSControlStateValueOn, false, std::nullopt, "plain"},
  };
  for (const auto& c : cases) {
    auto made = TipButton::make(image(), "plain", c.alternateImage ? image() : nullptr, c.alternateTip);
    made->setState(c.state);
    // The accessibility label carries the same text as the tip, so the choice can be checked
    // without a window or a hover.
    EXPECT_EQ(made->accessibilityLabel(), c.expected) << "state " << c.state << " image " << c.alternateImage;
  }
}

TEST_F(QVTipButtonTest, SwitchesDecideWhetherTheTipShowsButNotTheTint) {
  struct Case {
    bool showTip;
    std::optional<bool> isShowTip;
    bool shown;
  };
  // The button's own setting wins whenever it has a value: {false, true} shows the tip and {true,
  // false} does not. Without one, the shared switch decides.
  const Case cases[] = {
      {true, std::nullopt, true}, {false, std::nullopt, false}, {false, true, true},
      {true, false, false},       {true, true, true},           {false, false, false},
  };
  for (const auto& c : cases) {
    TipButton::setShowTip(c.showTip);
    place(TipButton::make(image(), "tip"));
    button->setIsShowTip(c.isShowTip);
    hover();
    EXPECT_EQ(tipWindow() != nullptr, c.shown) << c.showTip << " " << c.isShowTip.value_or(-1);
    // The accent tint follows the hover itself, so it is expected also in the rows where no tip
    // appears.
    EXPECT_EQ(tintOf(*button), Tint::accent);
    driver.moveMouse(CGPoint{700, 700});
  }
}

TEST_F(QVTipButtonTest, NoTextNoTipWindowButStillTinted) {
  place(TipButton::make(image(), std::nullopt));
  hover();
  // Without text no window may be created, not even an empty one.
  EXPECT_EQ(tipWindow(), nullptr);
  EXPECT_EQ(tintOf(*button), Tint::accent);
}

TEST_F(QVTipButtonTest, InitialiserPicksTypeAndTint) {
  struct Case {
    bool alternateImage;
    std::optional<std::string> alternateTip;
    bool adjust;
    platform::NSButtonType type;
    Tint tint;
  };
  // An alternate image or an alternate tip is enough to make the button a toggle. The adjust flag
  // matters only for toggles: with it they start in the accent tint, without it they have none,
  // while a push button is secondary either way.
  const Case cases[] = {
      {false, std::nullopt, true, platform::NSButtonType::MomentaryPushIn, Tint::secondary},
      {false, std::nullopt, false, platform::NSButtonType::MomentaryPushIn, Tint::secondary},
      {true, std::nullopt, true, platform::NSButtonType::Toggle, Tint::accent},
      {false, "on", true, platform::NSButtonType::Toggle, Tint::accent},
      {true, "on", false, platform::NSButtonType::Toggle, Tint::none},
  };
  for (const auto& c : cases) {
    auto made = TipButton::make(image(), "tip", c.alternateImage ? image() : nullptr, c.alternateTip, c.adjust, true);
    EXPECT_EQ(made->buttonType(), c.type);
    EXPECT_EQ(tintOf(*made), c.tint) << c.alternateImage << " " << c.adjust;
    EXPECT_EQ(made->state(), platform::NSControlStateValueOff);
    EXPECT_TRUE(made->isBordered());
  }
}

TEST_F(QVTipButtonTest, ClickWhileShownChangesTextInPlace) {
  place(TipButton::make(image(), "off tip", nullptr, "the on-state tip"));
  hover();
  auto shown = tipWindow();
  ASSERT_NE(shown, nullptr);
  // Kept to show that the click does not place the tip again, although the new text is longer.
  CGPoint before = shown->frame().origin;
  driver.click(*button, CGPoint{10, 10});
  EXPECT_EQ(button->state(), platform::NSControlStateValueOn);
  // The same window object must still be the child, so the click may neither close the tip nor
  // open a second one.
  ASSERT_EQ(tipWindow(), shown);
  EXPECT_EQ(shown->tip(), "the on-state tip");
  EXPECT_EQ(shown->frame().origin, before);
  EXPECT_EQ(tintOf(*button), Tint::accent);
}

TEST_F(QVTipButtonTest, TipSitsAtThePointerAboveOrBelowTheButton) {
  for (bool flipped : {false, true}) {
    place(TipButton::make(image(), "tip"), {100, 100}, flipped);
    hover({7, 10});
    auto shown = tipWindow();
    ASSERT_NE(shown, nullptr);
    CGRect tip = shown->frame();
    // A null target view converts to window coordinates, which the window then turns into screen
    // coordinates with y pointing up. Unflipped, the button covers x 150 to 180 and y 140 to 160,
    // so the tip starts at x 157 and y 168 plus its height. In the flipped view the button's lower
    // edge is at 300 - 60 = 240, so the tip's top is at 232.
    CGRect onScreen = window->convertRectToScreen(button->convertRectToView(button->bounds(), nullptr));
    EXPECT_DOUBLE_EQ(tip.origin.x, onScreen.origin.x + 7);
    if (flipped) {  // 8 points below the button's bottom edge
      EXPECT_DOUBLE_EQ(platform::CGRectGetMaxY(tip), onScreen.origin.y - 8);
    } else {  // its height plus 8 above the button's top edge
      EXPECT_DOUBLE_EQ(tip.origin.y, platform::CGRectGetMaxY(onScreen) + tip.size.height + 8);
    }
    driver.moveMouse(CGPoint{700, 700});
  }
}

TEST_F(QVTipButtonTest, TipKeepsFivePointsFromTheScreenSides) {
  struct Case {
    CGFloat screenWidth;
    CGPoint windowOrigin;
    const char* edge;
  };
  // The pointer's x is the window's origin plus 50 plus 20. On the right that is 1370, and the tip
  // is pushed back to end at 1435; on the left it is 2, and the tip moves to 5. The 60-point
  // screen leaves only 50 points between the margins, too few for this text, so there the left
  // margin wins.
  const Case cases[] = {{1440, {1300, 100}, "right"}, {1440, {-68, 100}, "left"}, {60, {-45, 100}, "both"}};
  for (const auto& c : cases) {
    platform::ScreenDescription screen;
    screen.frame = CGRectMake(0, 0, c.screenWidth, 900);
    // The screens are replaced before the window is placed and the tip shown, so that the tip is
    // measured against them.
    platform::ScopedScreens screens({screen});
    place(TipButton::make(image(), "a tip long enough to need room"), c.windowOrigin);
    hover({20, 10});
    auto shown = tipWindow();
    ASSERT_NE(shown, nullptr) << c.edge;
    CGRect tip = shown->frame();
    if (std::string(c.edge) == "right") {
      EXPECT_DOUBLE_EQ(platform::CGRectGetMaxX(tip), 1440 - 5);
    } else {
      EXPECT_DOUBLE_EQ(tip.origin.x, 5) << c.edge;
    }
    // This point is away from the button and still on the 60-point screen.
    driver.moveMouse(CGPoint{30, 800});
  }
}

TEST_F(QVTipButtonTest, EveryHideDetachesAndClosesTheTipWindow) {
  using Hide = std::function<void(QVTipButtonTest&)>;
  // Each entry ends the tip in a different way, starting from a button that is both hovered and
  // focused. "hidden" passes false on purpose: the call takes the tip down even when the button
  // stays visible.
  const std::pair<const char*, Hide> paths[] = {
      {"exit", [](QVTipButtonTest& t) { t.driver.moveMouse(CGPoint{700, 700}); }},
      {"cancel", [](QVTipButtonTest& t) { t.driver.cancelMouseTracking(); }},
      {"hidden", [](QVTipButtonTest& t) { t.button->setHidden(false); }},
      {"removed", [](QVTipButtonTest& t) { t.button->removeFromSuperview(); }},
      {"resign", [](QVTipButtonTest& t) { t.window->makeFirstResponder(nullptr); }},
      {"moved away",
       [](QVTipButtonTest& t) {
         // The pointer stays where it was and the button moves from under it, so no exit event
         // comes; refreshing the tracking areas has to notice.
         t.button->setFrameOrigin({200, 150});
         t.button->updateTrackingAreas();
       }},
      {"teardown",
       [](QVTipButtonTest& t) {
         t.button.reset();  // the old content view goes, and the button with it
         t.window->setContentView(std::make_shared<platform::NSView>());
       }},
  };
  for (const auto& [name, hide] : paths) {
    place(TipButton::make(image(), "tip"));
    hover();
    // The hover already shows the tip. Focus is added so that the "resign" entry has a first
    // responder to give up.
    ASSERT_TRUE(window->makeFirstResponder(button)) << name;
    // This reference keeps the tip window alive after it is hidden, so that its parent and
    // visibility can still be read.
    auto shown = tipWindow();
    ASSERT_NE(shown, nullptr) << name;
    ASSERT_TRUE(shown->isVisible()) << name;
    hide(*this);
    EXPECT_TRUE(window->childWindows().empty()) << name;
    EXPECT_EQ(shown->parentWindow(), nullptr) << name;
    EXPECT_FALSE(shown->isVisible()) << name;
    // The teardown entry has released the button, so there is no tint left to check.
    if (button) {
      EXPECT_EQ(tintOf(*button), Tint::secondary) << name;
    }
    driver.moveMouse(CGPoint{700, 700});
  }
}

TEST_F(QVTipButtonTest, FocusShowsTheTip) {
  place(TipButton::make(image(), "tip"));
  // The mouse never touches the button here; keyboard focus alone must bring up the tip.
  ASSERT_TRUE(window->makeFirstResponder(button));
  EXPECT_NE(tipWindow(), nullptr);
}

TEST_F(QVTipButtonTest, NoScreenNoTip) {
  // With an empty screen list there is nothing to place the tip on. Focus is used as the trigger,
  // and the button must accept it all the same.
  platform::ScopedScreens none({});
  place(TipButton::make(image(), "tip"));
  ASSERT_TRUE(window->makeFirstResponder(button));
  EXPECT_TRUE(window->childWindows().empty());
}

TEST(QVTipWindowTest, WrapsTheLabelWithThreePoints) {
  for (const char* text : {"x", "A somewhat longer tip text", ""}) {
    auto window = QVTipWindow::make();
    window->setTip(text);
    // A separate label with the same text and font gives the expected size, so no text
    // measurements are written into the test. The empty text must come out as a window with its
    // margins too.
    auto reference = platform::NSTextField::labelWithString(text);
    reference->setFont(platform::NSFont::systemFontOfSize(11));
    reference->sizeToFit();
    platform::CGSize label = reference->frame().size;
    EXPECT_EQ(window->titleLabel()->frame(), CGRectMake(3, 3, label.width, label.height)) << text;
    // Three points on each side add 6 to both width and height.
    EXPECT_EQ(window->frame().size, (platform::CGSize{label.width + 6, label.height + 6})) << text;
    EXPECT_EQ(window->contentView(), window->effectView());
  }
}

TEST(QVTipWindowTest, IsAPassiveToolTipWindow) {
  auto window = QVTipWindow::make();
  const auto& effect = *window->effectView();
  EXPECT_EQ(effect.material(), platform::NSVisualEffectMaterial::ToolTip);
  EXPECT_EQ(effect.blendingMode(), platform::NSVisualEffectBlendingMode::BehindWindow);
  EXPECT_EQ(effect.state(), platform::NSVisualEffectState::Active);
  EXPECT_TRUE(effect.layer()->masksToBounds());
  EXPECT_EQ(effect.layer()->cornerRadius(), 2);
  EXPECT_EQ(effect.layer()->borderWidth(), 1);
  EXPECT_EQ(window->styleMask(), platform::NSWindowStyleMaskBorderless);
  // The tip appears at the pointer, so if it took mouse events it could come between the mouse and
  // the button.
  EXPECT_TRUE(window->ignoresMouseEvents());
  // An NSWindow that releases itself on closing would clash with the shared references that own
  // this one.
  EXPECT_FALSE(window->isReleasedWhenClosed());
  EXPECT_FALSE(window->canBecomeKeyWindow());
  EXPECT_FALSE(window->canBecomeMainWindow());
  EXPECT_EQ(window->titleLabel()->font()->pointSize(), 11);
  EXPECT_EQ(window->titleLabel()->alignment(), platform::NSTextAlignment::Center);
}

TEST_F(QVTipButtonTest, AHiddenTipWindowGoes) {
  place(TipButton::make(image(), "tip"));
  hover();
  // A weak reference, so that the test itself does not keep the window alive; the temporary
  // returned by tipWindow() is gone at the end of this statement.
  std::weak_ptr<QVTipWindow> shown = tipWindow();
  ASSERT_FALSE(shown.expired());
  driver.moveMouse(CGPoint{700, 700});
  EXPECT_TRUE(shown.expired()) << "every hover left a closed tip window behind";
}

}  // namespace
