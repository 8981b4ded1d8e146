// The option-key fallback of the affected systems: the event tap, the muted alert sound, the
// Accessibility alerts and the poll that keeps the tap in step with the trust.

#include <gtest/gtest.h>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

platform::CGEventRef keyDown(std::uint16_t keyCode, std::uint64_t flags) {
  auto event = platform::CGEventCreateKeyboardEvent(nullptr, keyCode, true);
  platform::CGEventSetFlags(event, flags);
  return event;
}

class OptionKeyFallbackTest : public ShortcutFixture {
 protected:
  // The system version, the trust and the volume are in place before the manager is made. Setting
  // the volume counts as a write, so audio_.writes() begins with 0.5 in these tests.
  OptionKeyFallbackTest() {
    useSystem("15.1");
    trust(true);
    setAlertVolume(0.5f);
    manager_ = QVShortcutManager::make();  // on the affected system
  }

  // Runs the main queue until the poll has brought the tap where it should be.
  bool tapSettles(bool running) {
    // The qualified name picks the base's helper, which this function hides; unqualified, the
    // lookup would find this one.
    return ShortcutFixture::tapSettles(*manager_, running, [&] { dispatch_.runUntilIdle(); });
  }
  // The key-down as the session's event stream has it: through the taps; true when it was swallowed.
  static bool swallowed(std::uint16_t keyCode, std::uint64_t flags) {
    // A null result means that a tap kept the event. The shortcut's handler has not run by then;
    // it waits for the main queue.
    return platform::EventTaps::filter(keyDown(keyCode, flags)) == nullptr;
  }
  void beep() {
    platform::NSBeep();
    dispatch_.runUntilIdle();
  }

  // As a member of the derived class it is destroyed before the inherited dispatch_ and audio_, so
  // they still exist during its teardown.
  QVShortcutManager::Ref manager_;
};

TEST_F(OptionKeyFallbackTest, TheTapServesARefusedOptionShortcut) {
  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), counting(runs)));
  // Nothing was registered with the hot-key service, so this shortcut depends on the tap alone.
  EXPECT_TRUE(platform::HotKeyService::registrations().empty());
  EXPECT_TRUE(manager_->isEventTapRunning());
  EXPECT_TRUE(swallowed(keyK, option));
  // The modifiers must match: an added shift, or command in place of option, lets the key through.
  EXPECT_FALSE(swallowed(keyK, option | shift));
  EXPECT_FALSE(swallowed(keyK, command));
  EXPECT_EQ(runs, 0);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);

  // A combination the service takes is served by the tap too, when option is held.
  int served = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option | command), counting(served)));
  EXPECT_TRUE(swallowed(keyK, option | command | 0x10000));  // caps lock does not count
  dispatch_.runUntilIdle();
  EXPECT_EQ(served, 1);
}

TEST_F(OptionKeyFallbackTest, APausedShortcutPassesAndMutesNothing) {
  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), counting(runs)));
  manager_->pauseMonitor(shortcut(keyK, option));
  // Muting goes with swallowing: a key that is let through must leave the alert volume alone.
  EXPECT_FALSE(swallowed(keyK, option));
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(alertVolume(), 0.5f);
}

TEST_F(OptionKeyFallbackTest, TheAlertSoundIsMutedUntilTheNextBeep) {
  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), counting(runs)));
  swallowed(keyK, option);
  EXPECT_EQ(alertVolume(), 0.0f);
  swallowed(keyK, option);  // the saved volume stays 0.5
  beep();
  EXPECT_EQ(beeps_.beeps(), std::vector<float>{0.0f});
  EXPECT_EQ(alertVolume(), 0.5f);
  // These are the fixture's 0.5, one mute and one restore. The second key-down adds no write and
  // must not save the muted 0.0 as the volume to bring back. The beep itself was heard at 0.0, so
  // the restore comes after it.
  EXPECT_EQ(audio_.writes(), (std::vector<float>{0.5f, 0.0f, 0.5f}));
  beep();  // nothing muted: nothing restored
  EXPECT_EQ(audio_.writes().size(), 3u);
}

TEST_F(OptionKeyFallbackTest, WithoutABeepTheVolumeComesBackAfterTwoSeconds) {
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), [] {}));
  swallowed(keyK, option);
  dispatch_.advanceAndRun(platform::durationFromSeconds(1.9));
  EXPECT_EQ(alertVolume(), 0.0f);
  dispatch_.advanceAndRun(platform::durationFromSeconds(0.1));
  EXPECT_EQ(alertVolume(), 0.5f);

  // A restore that was due for an earlier mute leaves a later one its full time.
  swallowed(keyK, option);
  // Counting from the mute above, the beep at 1.0 s restores early and a new mute starts, due to
  // end at 3.0. At 2.5 s the first mute's own end, 2.0, has passed, yet the volume must still be
  // 0.
  dispatch_.advanceAndRun(platform::durationFromSeconds(1.0));
  beep();
  swallowed(keyK, option);
  dispatch_.advanceAndRun(platform::durationFromSeconds(1.5));
  EXPECT_EQ(alertVolume(), 0.0f);
  dispatch_.advanceAndRun(platform::durationFromSeconds(0.5));
  EXPECT_EQ(alertVolume(), 0.5f);
}

TEST_F(OptionKeyFallbackTest, TerminationAndTeardownRestoreTheVolume) {
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), [] {}));
  swallowed(keyK, option);
  // The volume is back as soon as post returns, without a run of the queue, and the manager can
  // mute again afterwards.
  platform::NotificationCenter::defaultCenter().post(platform::NSApplicationWillTerminateNotification);
  EXPECT_EQ(alertVolume(), 0.5f);
  swallowed(keyK, option);
  EXPECT_EQ(alertVolume(), 0.0f);
  manager_.reset();
  EXPECT_EQ(alertVolume(), 0.5f);
}

TEST_F(OptionKeyFallbackTest, NothingToMuteOrNothingReadable) {
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), [] {}));
  setAlertVolume(0.0f);
  swallowed(keyK, option);
  beep();
  // Both writes are the test's own setup: the fixture's 0.5 and the 0.0 above. At volume zero the
  // key-down mutes nothing and the beep restores nothing.
  EXPECT_EQ(audio_.writes(), (std::vector<float>{0.5f, 0.0f}));

  setAlertVolume(0.5f);
  audio_.setReadStatus(-42);
  ::testing::internal::CaptureStdout();
  // A failed read costs the mute, not the shortcut: the key is still swallowed, the status is
  // printed and nothing is written after the 0.5 set above.
  EXPECT_TRUE(swallowed(keyK, option));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error getting alert volume: -42\n");
  EXPECT_EQ(audio_.writes().back(), 0.5f);
}

TEST_F(OptionKeyFallbackTest, TheTapKeepsAndLogsNoKeystroke) {
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), [] {}));
  platform::ScopedLogCapture log;
  ::testing::internal::CaptureStdout();
  // Sends 128 × 3 = 384 key-downs, so that matching and passing keys are both covered.
  for (std::uint16_t key = 0; key < 128; ++key) {
    swallowed(key, 0);
    swallowed(key, option);
    swallowed(key, shift | command);
  }
  // Three seconds go past the two-second restore, so output from that step would be caught as
  // well.
  dispatch_.advanceAndRun(platform::durationFromSeconds(3));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(manager_->hotKeys().size(), 1u);
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
}

TEST_F(OptionKeyFallbackTest, WithoutTrustTheUserIsSentToTheAccessibilityPane) {
  trust(false);
  auto application = std::make_shared<platform::NSApplication>();
  auto previous = platform::NSApplication::replaceSharedForTesting(application);
  // Ties the pointer position to the mouse location set below, which is where the posted mouse-up
  // is expected.
  platform::CGSetPointerLocationProvider(&platform::NSEvent::mouseLocation);
  platform::NSEvent::setMouseLocation({300, 200});
  // The answer 1000 picks the first button, here Authorize; 1001 in the next test picks the
  // second.
  platform::NSAlert::ScriptedAnswers answers({1000});
  EXPECT_FALSE(manager_->register_(shortcut(keyK, option), [] {}));
  EXPECT_FALSE(manager_->isRegisterd(QVShortcut(keyK, option)));
  EXPECT_EQ(application->activationCount(), 1u);
  ASSERT_EQ(answers.shown().size(), 1u);
  const auto shown = answers.shown().at(0);
  EXPECT_EQ(shown.alertStyle, platform::NSAlertStyle::Warning);
  EXPECT_EQ(shown.messageText, "Kind tips");
  EXPECT_TRUE(shown.informativeText.starts_with("On this version of macOS"));
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Authorize", "Cancel"}));
  ASSERT_EQ(opened_.openedURLs().size(), 1u);
  EXPECT_EQ(opened_.openedURLs()[0].absoluteString(),
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
  ASSERT_EQ(events_.posted().size(), 1u);
  EXPECT_EQ(events_.posted()[0].event.type(), platform::kCGEventLeftMouseUp);
  EXPECT_EQ(events_.posted()[0].event.location(), (platform::CGPoint{300, 200}));
  platform::NSApplication::replaceSharedForTesting(previous);
}

TEST_F(OptionKeyFallbackTest, TheOptionModifierAlertClearsOrQuitsForThePane) {
  int exits = 0;
  auto application = std::make_shared<platform::NSApplication>([&](int) { ++exits; });
  auto previous = platform::NSApplication::replaceSharedForTesting(application);
  int cleared = 0;
  {
    // The enclosing block ends the life of these scripted answers before the next set is made.
    platform::NSAlert::ScriptedAnswers answers({1001});
    manager_->showAuthAccessibilityOrClearAlertForOptionModifier([&] { ++cleared; });
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(answers.shown().at(0).buttons, (std::vector<std::string>{"Allow Accessibility", "Clear Option Shortcuts"}));
    EXPECT_EQ(application->activationCount(), 0u);
  }
  platform::NSAlert::ScriptedAnswers answers({1000});
  // The first button opens the pane and quits one second later without calling the clearing
  // callback, so cleared stays 1. The delay is checked from both sides, at 0.9 s and 1.0 s.
  manager_->showAuthAccessibilityOrClearAlertForOptionModifier([&] { ++cleared; });
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(opened_.openedURLs().size(), 1u);
  dispatch_.advanceAndRun(platform::durationFromSeconds(0.9));
  EXPECT_EQ(exits, 0);
  dispatch_.advanceAndRun(platform::durationFromSeconds(0.1));
  EXPECT_EQ(exits, 1);
  platform::NSApplication::replaceSharedForTesting(previous);
}

TEST_F(OptionKeyFallbackTest, ThePollFollowsTheTrustAndReplacesATimedOutTap) {
  ASSERT_TRUE(tapSettles(true));  // the first tick, with nothing registered
  trust(false);
  // One second brings the next tick of the poll, which notices the change of trust; tapSettles
  // then runs the queue until the tap has followed.
  dispatch_.advanceAndRun(platform::durationFromSeconds(1));
  ASSERT_TRUE(tapSettles(false));
  trust(true);
  dispatch_.advanceAndRun(platform::durationFromSeconds(1));
  ASSERT_TRUE(tapSettles(true));

  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, option), counting(runs)));
  // The system times the tap out: it is dropped, and the next tick makes a new one.
  const auto serving = platform::EventTaps::serving();
  ASSERT_EQ(serving.size(), 1u);
  platform::EventTaps::timeOut(serving[0]);
  EXPECT_FALSE(manager_->isEventTapRunning());
  // Until the next tick no tap serves, so this key passes and its handler is not queued. That is
  // why runs ends at 1 after two key-downs.
  EXPECT_FALSE(swallowed(keyK, option));
  dispatch_.advanceAndRun(platform::durationFromSeconds(1));
  ASSERT_TRUE(tapSettles(true));
  EXPECT_TRUE(swallowed(keyK, option));
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace QVShortcutView::testing
