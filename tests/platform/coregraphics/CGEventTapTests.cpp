// Event taps: trust, order, pass or swallow, run-loop membership, time-outs; pointer events.

#include <gtest/gtest.h>

#include <vector>

#include "platform/coregraphics/CGEventTap.h"
#include "platform/coregraphics/EventRegistry.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// A tap's user data: what it saw, and whether it swallows key-downs.
struct Listener {
  std::string name;
  // Borrowed from the fixture and shared by a test's listeners, so that one vector holds the order
  // across taps.
  std::vector<std::string>* log;
  bool swallows = false;

  // Static, so it can be passed as a plain function pointer; the listener comes back through the
  // user data, which must therefore outlive the tap.
  static CGEventRef callback(CGEventTapProxy, CGEventType type, CGEventRef event, void* userInfo) {
    auto& self = *static_cast<Listener*>(userInfo);
    // The time-out notice arrives through the same callback as ordinary events and is told apart
    // by its type alone.
    self.log->push_back(self.name + (type == kCGEventTapDisabledByTimeout ? " timed out" : " saw"));
    // Returning null swallows the event: later taps do not see it and the filter returns nothing.
    // Returning the event passes it on.
    return self.swallows ? nullptr : event;
  }
};

class CGEventTapTest : public ::testing::Test {
 protected:
  // Grants trust before the test body runs, since a tap cannot be created without it. The grant is
  // written under root_, which as a member is already constructed here.
  CGEventTapTest() { testsupport::setPrivacyGrant(root_, kTCCServiceAccessibility, true); }

  // Creates a key-down tap and puts it to work in the current run loop. The caller has to keep the
  // returned tap, because its source in the run loop does not keep it alive.
  CFMachPortRef serving(Listener& listener, CGEventTapPlacement place = kCGHeadInsertEventTap) {
    auto tap = CGEventTapCreate(kCGHIDEventTap, place, kCGEventTapOptionDefault, CGEventMaskBit(kCGEventKeyDown),
                                Listener::callback, &listener);
    // A tap serves only once its source is in a run loop. Without trust there is no tap, so this
    // step is skipped and the null goes back to the test.
    if (tap) CFRunLoopAddSource(CFRunLoopGetCurrent(), CFMachPortCreateRunLoopSource(nullptr, tap, 0), kCFRunLoopDefaultMode);
    return tap;
  }
  static CGEventRef keyDown() { return CGEventCreateKeyboardEvent(nullptr, 40, true); }

  testsupport::TemporaryRoot root_;
  std::vector<std::string> log_;
};

TEST_F(CGEventTapTest, NoTapWithoutAccessibilityTrust) {
  // Overrides the grant the fixture's constructor made.
  testsupport::setPrivacyGrant(root_, kTCCServiceAccessibility, false);
  Listener listener{"a", &log_};
  EXPECT_FALSE(serving(listener));
}

TEST_F(CGEventTapTest, NewestFirstUntilOneSwallows) {
  // Declared before the taps, so the taps are released first and no callback can reach a dead
  // listener.
  Listener older{"older", &log_}, newer{"newer", &log_}, last{"last", &log_};
  auto olderTap = serving(older);
  auto newerTap = serving(newer);
  // Created last but appended at the tail. The two head insertions give newer, older, and this one
  // follows: newer, older, last.
  auto lastTap = serving(last, kCGTailAppendEventTap);
  ASSERT_TRUE(olderTap && newerTap && lastTap);
  EXPECT_TRUE(EventTaps::filter(keyDown()));
  EXPECT_EQ(log_, (std::vector<std::string>{"newer saw", "older saw", "last saw"}));

  log_.clear();
  older.swallows = true;
  // The middle tap swallows, so "newer" has already run, "last" is not reached and no event comes
  // back.
  EXPECT_FALSE(EventTaps::filter(keyDown()));
  EXPECT_EQ(log_, (std::vector<std::string>{"newer saw", "older saw"}));

  // Key-ups are not what they asked for.
  log_.clear();
  // The mask holds key-downs only, so the key-up passes through with no callback run.
  EXPECT_TRUE(EventTaps::filter(CGEventCreateKeyboardEvent(nullptr, 40, false)));
  EXPECT_TRUE(log_.empty());
}

TEST_F(CGEventTapTest, ServesOnlyEnabledTapsInARunLoop) {
  Listener listener{"a", &log_};
  // Created directly rather than through serving(), because the test needs the moment before the
  // tap has a source in the run loop.
  auto tap = CGEventTapCreate(kCGHIDEventTap, kCGHeadInsertEventTap, kCGEventTapOptionDefault,
                              CGEventMaskBit(kCGEventKeyDown), Listener::callback, &listener);
  ASSERT_TRUE(tap);
  EXPECT_EQ(EventTaps::serving().size(), 0u);
  auto source = CFMachPortCreateRunLoopSource(nullptr, tap, 0);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(EventTaps::serving().size(), 1u);
  // Disabling is enough to stop service, even though the source stays in the run loop.
  CGEventTapEnable(tap, false);
  EXPECT_EQ(EventTaps::serving().size(), 0u);
  // Enabled again first, so that the missing source alone explains the next zero.
  CGEventTapEnable(tap, true);
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(EventTaps::serving().size(), 0u);
  // The source goes back in so that only releasing the tap can empty the list; "source" and the
  // run loop still hold the source at that point.
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  tap.reset();  // the last holder let go
  EXPECT_EQ(EventTaps::serving().size(), 0u);
  EXPECT_TRUE(log_.empty());
}

TEST_F(CGEventTapTest, ATimedOutTapIsToldAndDisabled) {
  Listener listener{"a", &log_};
  auto tap = serving(listener);
  // Tells the listener and disables the tap in one step. The notice gets through although the mask
  // names key-downs only.
  EventTaps::timeOut(tap);
  EXPECT_FALSE(CGEventTapIsEnabled(tap));
  EXPECT_EQ(log_, std::vector<std::string>{"a timed out"});
  // A disabled tap gets no events, so the log keeps the time-out line as its single entry.
  EventTaps::filter(keyDown());
  EXPECT_EQ(log_.size(), 1u);
}

TEST(CGEventPointerTest, EventsAtThePointer) {
  ScopedEventRegistry registry;
  // An event created from nothing takes its location from this provider, which fixes the pointer
  // at (120, 80) whatever the real one does.
  CGSetPointerLocationProvider([] { return CGPoint{120, 80}; });
  auto here = CGEventCreate(nullptr);
  ASSERT_TRUE(here);
  EXPECT_EQ(CGEventGetLocation(here), (CGPoint{120, 80}));
  auto up = CGEventCreateMouseEvent(nullptr, kCGEventLeftMouseUp, CGEventGetLocation(here), kCGMouseButtonLeft);
  CGEventPost(kCGHIDEventTap, up);
  ASSERT_EQ(registry.posted().size(), 1u);
  EXPECT_EQ(registry.posted()[0].event.type(), kCGEventLeftMouseUp);
  EXPECT_EQ(registry.posted()[0].event.location(), (CGPoint{120, 80}));
  // The provider is set through a free function and not through the scoped registry, so it is
  // cleared by hand.
  CGSetPointerLocationProvider(nullptr);
  // This one switch makes both plain and mouse event creation return null.
  registry.registry().setFailsEventCreation(true);
  EXPECT_FALSE(CGEventCreate(nullptr));
  EXPECT_FALSE(CGEventCreateMouseEvent(nullptr, kCGEventLeftMouseUp, {}, kCGMouseButtonLeft));
}

}  // namespace
}  // namespace platform
