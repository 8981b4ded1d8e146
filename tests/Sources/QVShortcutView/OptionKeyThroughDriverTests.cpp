// The option-key fallback as the user meets it: keys pressed through the UI driver on macOS 15.1.

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

// The window's first responder: the keys that reach the application.
struct KeyTaker : platform::NSView {
  using NSView::NSView;
  // A view declines first responder unless it overrides this, and makeFirstResponder(taker_) in
  // the fixture relies on it being accepted.
  bool acceptsFirstResponder() const override { return true; }
  void keyDown(const platform::NSEvent& event) override {
    if (event.keyCode == keyK) seen.push_back(event.modifierFlags);
    else NSView::keyDown(event);  // nothing takes other keys: they beep
  }
  std::vector<std::uint64_t> seen;
};

// The constructor sets the system version and the trust before it registers Option+K, because that
// registration is expected to end in one serving event tap, which the tests then time out or
// revoke. Each key goes through driver_, so it meets the tap first and reaches taker_ only when
// the tap lets it through.
class OptionKeyThroughDriverTest : public ShortcutFixture {
 protected:
  OptionKeyThroughDriverTest() {
    useSystem("15.1");
    trust(true);
    // A level other than zero, so that a muted volume (0.0) and a restored one (0.5) can be told
    // apart.
    setAlertVolume(0.5f);
    window_ = platform::NSWindow::make(platform::CGRectMake(100, 100, 200, 100), platform::NSWindowStyleMaskTitled);
    taker_ = std::make_shared<KeyTaker>(platform::CGRectMake(0, 0, 100, 100));
    window_->contentView()->addSubview(taker_);
    window_->makeKeyAndOrderFront(nullptr);
    window_->makeFirstResponder(taker_);
    manager_ = QVShortcutManager::make();
    EXPECT_TRUE(manager_->register_(shortcut(keyK, option), [this] { ++runs_; }));
  }

  // Hands the fixture's helper this test's manager and the driver's loop to run, and returns its
  // verdict, so callers assert on it before pressing further keys.
  bool tapSettles(bool running) {
    return ShortcutFixture::tapSettles(*manager_, running, [&] { driver_.runUntilIdle(); });
  }
  // Runs the loop until idle, so the action's count and the keys the view has seen are final on
  // return.
  void press(std::uint16_t keyCode, std::uint64_t flags) {
    driver_.pressKey(keyCode, flags);
    driver_.runUntilIdle();
  }

  // Declared first, so it is constructed before the window, view and manager and destroyed after
  // them.
  platform::UIDriver driver_;
  platform::NSWindow::Ref window_;
  std::shared_ptr<KeyTaker> taker_;
  QVShortcutManager::Ref manager_;
  int runs_ = 0;
};

TEST_F(OptionKeyThroughDriverTest, OptionKIsSwallowedAndRunOnceOptionShiftKReachesTheWindow) {
  press(keyK, option);
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(taker_->seen.empty());
  press(keyK, option | shift);
  EXPECT_EQ(runs_, 1);
  // Shift makes it a different combination from the registered one, so the view gets the event
  // with both flags intact.
  EXPECT_EQ(taker_->seen, std::vector<std::uint64_t>{option | shift});
}

TEST_F(OptionKeyThroughDriverTest, TheVolumeComesBackWithTheBeep) {
  press(keyK, option);
  EXPECT_EQ(alertVolume(), 0.0f);
  press(keyQ, 0);  // nothing takes it: the system beeps
  // The recorded 0.0 shows that the beep itself was still silent; the volume returns to 0.5 after
  // it, not before.
  EXPECT_EQ(beeps_.beeps(), std::vector<float>{0.0f});
  EXPECT_EQ(alertVolume(), 0.5f);
}

TEST_F(OptionKeyThroughDriverTest, OrTwoSecondsAfterMuting) {
  press(keyK, option);
  driver_.advance(platform::durationFromSeconds(1.5));
  EXPECT_EQ(alertVolume(), 0.0f);
  // 1.5 + 0.5 reaches exactly two seconds, so the two checks bracket the moment of the restore
  // without any beep taking part.
  driver_.advance(platform::durationFromSeconds(0.5));
  EXPECT_EQ(alertVolume(), 0.5f);
  EXPECT_TRUE(beeps_.beeps().empty());
}

TEST_F(OptionKeyThroughDriverTest, ATimedOutTapReturnsOnTheNextTick) {
  const auto serving = platform::EventTaps::serving();
  ASSERT_EQ(serving.size(), 1u);
  platform::EventTaps::timeOut(serving[0]);
  // While the tap is timed out nothing swallows the key: the action does not run and the view
  // receives it.
  press(keyK, option);
  EXPECT_EQ(runs_, 0);
  EXPECT_EQ(taker_->seen.size(), 1u);
  // One second of driver time brings the tick that starts the tap again; tapSettles then confirms
  // it before the next press.
  driver_.advance(platform::durationFromSeconds(1));
  ASSERT_TRUE(tapSettles(true));
  press(keyK, option);
  EXPECT_EQ(runs_, 1);
}

TEST_F(OptionKeyThroughDriverTest, RevokedTrustStopsTheTap) {
  trust(false);
  // The loss of trust is noticed on a tick, not at the call to trust(false), so time has to pass
  // before the tap is checked.
  driver_.advance(platform::durationFromSeconds(1));
  ASSERT_TRUE(tapSettles(false));
  press(keyK, option);
  EXPECT_EQ(runs_, 0);
  EXPECT_EQ(taker_->seen, std::vector<std::uint64_t>{option});
}

}  // namespace
}  // namespace QVShortcutView::testing
