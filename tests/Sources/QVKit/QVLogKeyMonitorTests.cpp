/*
 * Checks that addKeyMonitor opens a limited window in which key chords flip the two logging
 * switches, and that the window ends on time. Key events are injected through EventMonitor's local
 * and global dispatch, while the clock moves when a test advances the manual dispatch, so thirty
 * seconds pass without waiting. The switches belong to the process and not to the log object,
 * which is why the fixture puts them back between tests.
 */
#include <gtest/gtest.h>

#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/QVLogKeyMonitor.h"
#include "platform/appkit/EventMonitor.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace {

using namespace std::chrono_literals;
using platform::EventMonitor;
using platform::NSEvent;
using platform::NSEventType;

constexpr platform::NSEventModifierFlags allFour =
    platform::NSEventModifierFlagShift | platform::NSEventModifierFlagControl | platform::NSEventModifierFlagOption |
    platform::NSEventModifierFlagCommand;

NSEvent key(std::uint16_t code, platform::NSEventModifierFlags flags, NSEventType type = NSEventType::KeyDown) {
  return NSEvent{type, flags, code, ""};
}

class KeyMonitor : public ::testing::Test {
 protected:
  // The switches and the refusal flag outlive the fixture; left set, they would change the
  // starting state of the next test.
  ~KeyMonitor() override {
    QVKit::QV_LOG_RELEASE = false;
    QVKit::QV_LOG_MORE = false;
    EventMonitor::setRefusesInstalls(false);
  }

  std::pair<bool, bool> switches() const { return {QVKit::QV_LOG_RELEASE.load(), QVKit::QV_LOG_MORE.load()}; }

  // Declared before the log, so it is destroyed after it and the manual clock is still in place
  // while the log goes away.
  platform::ScopedManualDispatch dispatch;
  std::shared_ptr<QVKit::__QVLog> log = QVKit::__QVLog::make();
};

TEST_F(KeyMonitor, ChordsToggleTheirSwitchInBothMonitors) {
  log->addKeyMonitor();
  ASSERT_EQ(EventMonitor::monitorCount(), 2u);
  struct Case {
    NSEvent event;
    std::pair<bool, bool> after;  // release, more
  };
  // The rows share the switches and build on one another, so their order matters. Code 35 flips
  // release and 46 flips more, provided all four modifiers are down: without Command the pair
  // stays {false, true}, while extra Caps Lock and Function flags still let 35 turn it into {true,
  // true}.
  const Case cases[] = {
      {key(35, allFour), {true, false}},
      {key(35, allFour), {false, false}},
      {key(46, allFour), {false, true}},
      {key(35, allFour & ~platform::NSEventModifierFlagCommand), {false, true}},
      {key(46, allFour & ~platform::NSEventModifierFlagShift), {false, true}},
      {key(35, allFour | platform::NSEventModifierFlagCapsLock | platform::NSEventModifierFlagFunction), {true, true}},
      {key(34, allFour), {true, true}},
      {key(46, allFour, NSEventType::KeyUp), {true, true}},  // not watched
      {key(46, allFour), {true, false}},
  };
  for (const auto& c : cases) {
    // A local monitor may swallow or change an event; this one must hand it back unchanged, even
    // when the chord matched.
    EXPECT_EQ(EventMonitor::dispatchLocal(c.event), c.event);
    EXPECT_EQ(switches(), c.after) << c.event.keyCode << " " << c.event.modifierFlags;
  }
  // The loop leaves {true, false}, so one more 35, this time through the global monitor, brings
  // both back to false.
  EventMonitor::dispatchGlobal(key(35, allFour));
  EXPECT_EQ(switches(), (std::pair{false, false}));
}

TEST_F(KeyMonitor, TheWindowClosesThirtySecondsAfterItOpened) {
  log->addKeyMonitor();
  dispatch.advanceAndRun(10s);
  log->addKeyMonitor();  // inside the window: no second pair, no later end
  EXPECT_EQ(EventMonitor::monitorCount(), 2u);
  // Now at 29, one second short of the end. Had the call at 10 extended the window, it would close
  // at 40 and the count at 30 would still be 2.
  dispatch.advanceAndRun(19s);
  EXPECT_EQ(EventMonitor::monitorCount(), 2u);
  dispatch.advanceAndRun(1s);
  EXPECT_EQ(EventMonitor::monitorCount(), 0u);
  // With the monitors still installed, these two chords would turn both switches on.
  EventMonitor::dispatchLocal(key(35, allFour));
  EventMonitor::dispatchGlobal(key(46, allFour));
  EXPECT_EQ(switches(), (std::pair{false, false}));
}

TEST_F(KeyMonitor, AnOldRemovalLeavesALaterWindowItsFullLength) {
  log->addKeyMonitor();  // at 0
  dispatch.advanceAndRun(10s);
  log->addKeyMonitor();  // at 10: its removal at 40 belongs to the first window
  // At 35 the first window has closed at 30, but the removal scheduled by the second call is still
  // pending for 40.
  dispatch.advanceAndRun(25s);
  ASSERT_EQ(EventMonitor::monitorCount(), 0u);
  log->addKeyMonitor();         // at 35
  // The leftover removal comes due at 40, five seconds into the new window, and must not touch it:
  // that window runs from 35 to 65.
  dispatch.advanceAndRun(29s);  // 64: past the removal scheduled at 10
  EXPECT_EQ(EventMonitor::monitorCount(), 2u);
  EventMonitor::dispatchLocal(key(35, allFour));
  EXPECT_TRUE(QVKit::QV_LOG_RELEASE);
  dispatch.advanceAndRun(1s);  // 65
  EXPECT_EQ(EventMonitor::monitorCount(), 0u);
}

TEST_F(KeyMonitor, ARefusedMonitorIsTriedAgainByTheNextCall) {
  EventMonitor::setRefusesInstalls(true);
  log->addKeyMonitor();
  EXPECT_EQ(EventMonitor::monitorCount(), 0u);
  EventMonitor::setRefusesInstalls(false);
  // A refused install must not count as an open window, or this call would add nothing.
  log->addKeyMonitor();
  EXPECT_EQ(EventMonitor::monitorCount(), 2u);
  dispatch.advanceAndRun(30s);  // the first call's removal closes this window
  EXPECT_EQ(EventMonitor::monitorCount(), 0u);
}

TEST_F(KeyMonitor, TheSwitchesKeepTheirValueWhenTheWindowCloses) {
  log->addKeyMonitor();
  EventMonitor::dispatchGlobal(key(46, allFour));
  dispatch.advanceAndRun(30s);
  EXPECT_EQ(switches(), (std::pair{false, true}));
}

}  // namespace
