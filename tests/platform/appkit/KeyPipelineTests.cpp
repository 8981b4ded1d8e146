// The road of a key-down: taps, the hot-key service, the event monitors, the responder chain, the
// beep for a key that nothing took.

#include <gtest/gtest.h>

#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSBeep.h"
#include "platform/appkit/UIDriver.h"
#include "platform/carbon/CarbonEvents.h"
#include "platform/coregraphics/CGEventTap.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

constexpr std::uint16_t keyK = 40;

// A first responder that takes keys while `takes` holds, and else passes them on.
struct KeyTaker : NSView {
  using NSView::NSView;
  // The fixture makes this view the first responder, which a view has to agree to.
  bool acceptsFirstResponder() const override { return true; }
  void keyDown(const NSEvent& event) override {
    // The base implementation hands the key up the responder chain. When nothing further up takes
    // it, the beep follows.
    if (!takes) return NSView::keyDown(event);
    seen.push_back(event.keyCode);
  }
  bool takes = true;
  std::vector<std::uint16_t> seen;
};

// A tap that drops what it sees: returning null from the callback ends the event there. The object
// reaches the C callback through userInfo, so it must live as long as the tap can be called.
struct SwallowingTap {
  int seen = 0;
  static CGEventRef callback(CGEventTapProxy, CGEventType, CGEventRef, void* userInfo) {
    ++static_cast<SwallowingTap*>(userInfo)->seen;
    return nullptr;
  }
};

// Counts hot-key presses through the userData pointer, since a plain C callback cannot capture.
// The noErr result reports the event as handled.
struct HotKeyCounter {
  int presses = 0;
  static OSStatus handle(EventHandlerCallRef, EventRef, void* userData) {
    ++static_cast<HotKeyCounter*>(userData)->presses;
    return noErr;
  }
};

class KeyPipelineTest : public ::testing::Test {
 protected:
  // The view has to be in the window before it can become its first responder, and the window has
  // to be key for keys to reach it.
  KeyPipelineTest() {
    window_ = NSWindow::make(CGRectMake(100, 100, 200, 100), NSWindowStyleMaskTitled);
    taker_ = std::make_shared<KeyTaker>(CGRectMake(0, 0, 100, 100));
    window_->contentView()->addSubview(taker_);
    window_->makeKeyAndOrderFront(nullptr);
    window_->makeFirstResponder(taker_);
  }

  // The order of these members matters: the temporary root, the transport and the beep recorder
  // are in place before the driver is built, and are taken down after it.
  testsupport::TemporaryRoot root_;
  std::shared_ptr<LoopbackNotificationTransport> loopback_ = std::make_shared<LoopbackNotificationTransport>();
  ScopedNotificationTransport transport_{loopback_};
  ScopedBeepRecorder beeps_;
  UIDriver driver_;
  NSWindow::Ref window_;
  std::shared_ptr<KeyTaker> taker_;
};

TEST_F(KeyPipelineTest, TheFirstResponderGetsTheKeyAndAnUntakenKeyBeeps) {
  // The Command key does not divert the event: nothing here claims it as an equivalent, so it
  // arrives at the first responder as a key-down.
  driver_.pressKey(keyK, NSEventModifierFlagCommand);
  EXPECT_EQ(taker_->seen, std::vector<std::uint16_t>{keyK});
  EXPECT_TRUE(beeps_.beeps().empty());
  // The same view now passes the key on and nothing above takes it, which gives exactly one beep.
  taker_->takes = false;
  driver_.pressKey(keyK);
  EXPECT_EQ(beeps_.beeps().size(), 1u);
}

TEST_F(KeyPipelineTest, ASwallowingTapComesFirst) {
  // A tap that may change events needs the Accessibility grant, so the grant is written before the
  // tap is created.
  testsupport::setPrivacyGrant(root_, kTCCServiceAccessibility, true);
  SwallowingTap swallowing;
  auto tap = CGEventTapCreate(kCGHIDEventTap, kCGHeadInsertEventTap, kCGEventTapOptionDefault,
                              CGEventMaskBit(kCGEventKeyDown), SwallowingTap::callback, &swallowing);
  ASSERT_TRUE(tap);
  auto source = CFMachPortCreateRunLoopSource(nullptr, tap, 0);
  // The tap is called only through its run loop source; creating it is not enough.
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  driver_.pressKey(keyK);
  EXPECT_EQ(swallowing.seen, 1);
  EXPECT_TRUE(taker_->seen.empty());
  // The tap still exists, but with its source off the run loop it is no longer asked, and the next
  // key reaches the view.
  CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopDefaultMode);
  driver_.pressKey(keyK);
  EXPECT_EQ(taker_->seen.size(), 1u);
}

TEST_F(KeyPipelineTest, ARegisteredHotKeyIsTheServicesAlone) {
  HotKeyCounter counter;
  const EventTypeSpec pressed{kEventClassKeyboard, kEventHotKeyPressed};
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(InstallEventHandler(GetEventDispatcherTarget(), HotKeyCounter::handle, 1, &pressed, &counter, &handler),
            noErr);
  EventHotKeyRef hotKey = nullptr;
  // The hot key is registered with Carbon's modifier bits and pressed with AppKit's flags, so the
  // service has to match one set against the other.
  ASSERT_EQ(RegisterEventHotKey(keyK, optionKey | cmdKey, {HFSTypeCode("TEST"), 1}, GetEventDispatcherTarget(), 0,
                                &hotKey),
            noErr);
  // Caps Lock is not part of the registered combination and must not spoil the match. The key is
  // then used up by the service and the view sees nothing.
  driver_.pressKey(keyK, NSEventModifierFlagOption | NSEventModifierFlagCommand | NSEventModifierFlagCapsLock);
  EXPECT_EQ(counter.presses, 1);
  EXPECT_TRUE(taker_->seen.empty());
  // Option without Command is a different combination, so this press goes on to the view.
  driver_.pressKey(keyK, NSEventModifierFlagOption);
  EXPECT_EQ(taker_->seen.size(), 1u);
  // The handler points to the local counter and has to be gone before the test returns.
  UnregisterEventHotKey(hotKey);
  RemoveEventHandler(handler);
}

TEST_F(KeyPipelineTest, LocalMonitorsWhenActiveGlobalOnesOtherwise) {
  int local = 0, global = 0;
  // Returning no event consumes the key: neither the view nor the beep comes after it. The global
  // monitor stays silent because the key went to this application.
  auto localToken = EventMonitor::addLocalMonitorForEvents(NSEventMaskFromType(NSEventType::KeyDown),
                                                           [&](const NSEvent&) -> std::optional<NSEvent> {
                                                             ++local;
                                                             return std::nullopt;  // consumed
                                                           });
  auto globalToken =
      EventMonitor::addGlobalMonitorForEvents(NSEventMaskFromType(NSEventType::KeyDown), [&](const NSEvent&) { ++global; });
  driver_.pressKey(keyK);
  EXPECT_EQ(local, 1);
  EXPECT_EQ(global, 0);
  EXPECT_TRUE(taker_->seen.empty());
  EXPECT_TRUE(beeps_.beeps().empty());

  // Without a visible window and a key window the application no longer counts as the one typed
  // into. The same key now goes to the global monitor, and the local count stays at 1.
  window_->orderOut(nullptr);
  driver_.application().setKeyWindow(nullptr);
  driver_.pressKey(keyK);
  EXPECT_EQ(local, 1);
  EXPECT_EQ(global, 1);
  // Both callbacks hold locals by reference, so they are removed before those go out of scope.
  EventMonitor::removeMonitor(localToken);
  EventMonitor::removeMonitor(globalToken);
}

}  // namespace
}  // namespace platform
