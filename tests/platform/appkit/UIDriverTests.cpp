/*
 * Drives windows, views and controls through a UIDriver as a user would, and checks what they
 * receive. Pointer input is given in screen coordinates, passes the local event monitors, and
 * reaches a view that logs it. The shared fixture puts two logging views side by side in one
 * borderless window, so a test can tell from the logs where an event went. Later tests cover text
 * editing, the system appearance, view lookup and the simulated clock.
 */
#include "platform/appkit/UIDriver.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSTextField.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/KeyValueObserving.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::CGRectMake;
using platform::NSWindow;

// Logs events as text, with the click count after "down" and the vertical delta after "scroll".
// The delta is cut to a whole number, so tests should scroll by whole amounts.
struct Recorder : platform::NSView {
  using NSView::NSView;
  std::vector<std::string> events;
  void mouseDown(const platform::NSEvent& e) override { events.push_back("down " + std::to_string(e.clickCount)); }
  void mouseDragged(const platform::NSEvent&) override { events.push_back("dragged"); }
  void mouseUp(const platform::NSEvent&) override { events.push_back("up"); }
  void scrollWheel(const platform::NSEvent& e) override {
    events.push_back("scroll " + std::to_string(static_cast<int>(e.scrollingDeltaY)) + (e.hasPreciseScrollingDeltas ? " precise" : ""));
  }
};

// On screen the left view spans x 100 to 200 and the right one 200 to 300, both with y from 100 to
// 200. So (150, 150) hits the left view and (250, 150) the right.
class UIDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = NSWindow::make(CGRectMake(100, 100, 200, 100), platform::NSWindowStyleMaskBorderless);
    left = std::make_shared<Recorder>(CGRectMake(0, 0, 100, 100));
    right = std::make_shared<Recorder>(CGRectMake(100, 0, 100, 100));
    window->contentView()->addSubview(left);
    window->contentView()->addSubview(right);
    window->orderFront(nullptr);
  }

  // Declared before the window and views, so it is constructed first and destroyed after they have
  // been released.
  platform::UIDriver driver;
  NSWindow::Ref window;
  std::shared_ptr<Recorder> left, right;
};

TEST_F(UIDriverTest, DragsAndTheMouseUpGoToTheViewThatTookTheMouseDown) {
  // The last argument is the number of drag steps, hence two "dragged" entries. The drag ends over
  // the right view, yet the left one keeps receiving because it took the mouse-down.
  driver.dragFrom({150, 150}, {250, 150}, 2);
  EXPECT_EQ(left->events, (std::vector<std::string>{"down 1", "dragged", "dragged", "up"}));
  EXPECT_TRUE(right->events.empty());
  EXPECT_EQ(platform::NSEvent::mouseLocation(), (platform::CGPoint{250, 150}));
  // A click count of 2 sends one mouse-down carrying that count, not two clicks in a row.
  driver.click({250, 150}, 2);
  EXPECT_EQ(right->events, (std::vector<std::string>{"down 2", "up"}));
  driver.scroll({150, 150}, 0, -3, false);
  EXPECT_EQ(left->events.back(), "scroll -3");
}

TEST_F(UIDriverTest, MouseEventsPassTheLocalMonitorsWhichMaySwallowThem) {
  int seen = 0;
  auto token = platform::EventMonitor::addLocalMonitorForEvents(
      platform::NSEventMaskFromType(platform::NSEventType::LeftMouseDown),
      [&](const platform::NSEvent& event) -> std::optional<platform::NSEvent> {
        ++seen;
        EXPECT_EQ(event.windowRef(), window);
        // The window's origin is at (100, 100), so the screen point (150, 150) becomes (50, 50) in
        // the window.
        EXPECT_EQ(event.locationInWindow, (platform::CGPoint{50, 50}));
        // An empty result swallows the event. The mask covers just the mouse-down, so the mouse-up
        // never comes through this handler.
        return std::nullopt;
      });
  driver.click({150, 150});
  // The handler refers to locals of this test, so it has to be gone before they are.
  platform::EventMonitor::removeMonitor(token);
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(left->events.empty()) << "the swallowed mouse-down leaves the mouse-up to the window";
}

TEST_F(UIDriverTest, WindowsThatIgnoreTheMouseAreClickedThrough) {
  auto cover = NSWindow::make(CGRectMake(100, 100, 200, 100), platform::NSWindowStyleMaskBorderless);
  auto coverView = std::make_shared<Recorder>(CGRectMake(0, 0, 200, 100));
  cover->contentView()->addSubview(coverView);
  cover->orderFront(nullptr);
  driver.click({150, 150});
  // One click logs two entries, the mouse-down and the mouse-up. The later counts show that the
  // second click went to the view beneath and added nothing here.
  EXPECT_EQ(coverView->events.size(), 2u);
  cover->setIgnoresMouseEvents(true);
  driver.click({150, 150});
  EXPECT_EQ(coverView->events.size(), 2u);
  EXPECT_EQ(left->events.size(), 2u);
}

TEST_F(UIDriverTest, ATextFieldEditsFromTypingAndPastingAndReportsBeginChangeEnd) {
  auto titled = NSWindow::make(CGRectMake(400, 400, 200, 100), platform::NSWindowStyleMaskTitled);
  auto field = platform::NSTextField::textFieldWithString("");
  field->setFrame(CGRectMake(10, 10, 150, 22));
  titled->contentView()->addSubview(field);
  titled->makeKeyAndOrderFront(nullptr);
  std::vector<std::string> posted;
  // Without a name, the observer hears whatever notification is posted for this field, which makes
  // the full order visible.
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      std::nullopt, platform::Value(field), [&](const platform::Notification& n) { posted.push_back(n.name); });
  driver.click(*field);
  EXPECT_TRUE(field->isEditing());
  driver.type("ab");
  driver.paste("cd");
  // Removes the last character, turning "abcd" into "abc".
  driver.pressKey(51);
  driver.endEditing();
  platform::NotificationCenter::defaultCenter().removeObserver(*token);
  EXPECT_EQ(field->stringValue(), "abc");
  EXPECT_FALSE(field->isEditing());
  // The four changes are one for each typed letter, one for the whole paste and one for the
  // deletion.
  EXPECT_EQ(posted, (std::vector<std::string>{
                        platform::NSControlTextDidBeginEditingNotification, platform::NSControlTextDidChangeNotification,
                        platform::NSControlTextDidChangeNotification, platform::NSControlTextDidChangeNotification,
                        platform::NSControlTextDidChangeNotification, platform::NSControlTextDidEndEditingNotification}));
}

TEST_F(UIDriverTest, TheAppearanceSwitchWritesTheGlobalStyleAndTellsObserversAndViews) {
  testsupport::TemporaryRoot root;
  // Gives the temporary root a user with the uid this process runs under.
  root.addUser("ann", getuid());
  testsupport::PrivateBus bus;
  struct Counting : platform::NSView {
    int changes = 0;
    void viewDidChangeEffectiveAppearance() override { ++changes; }
  };
  auto view = std::make_shared<Counting>();
  window->contentView()->addSubview(view);
  auto observer = std::make_shared<platform::Object>();
  int observed = 0;
  platform::KeyValueObserving::addObserver(driver.application(), *observer, "effectiveAppearance",
                                           platform::NSKeyValueObservingOptionNew,
                                           [&](auto&, const auto&, auto&, const auto&) { ++observed; });
  driver.setSystemAppearanceDark(true);
  EXPECT_TRUE(driver.application().effectiveAppearance().isDark());
  EXPECT_TRUE(view->effectiveAppearance().isDark());
  // One switch must reach a view once. The second switch below brings the count to 2, so going
  // back to light is reported as well.
  EXPECT_EQ(view->changes, 1);
  EXPECT_EQ(observed, 1);
  driver.setSystemAppearanceDark(false);
  EXPECT_FALSE(view->effectiveAppearance().isDark());
  EXPECT_EQ(view->changes, 2);
}

TEST_F(UIDriverTest, TheFinderLooksThroughEveryWindow) {
  auto button = platform::NSButton::buttonWithTitle("OK", nullptr, nullptr);
  right->addSubview(button);
  EXPECT_EQ(driver.findButton("OK"), button);
  EXPECT_EQ(driver.findButton("Cancel"), nullptr);
  // Both recorders match the type; the one added first is returned.
  EXPECT_EQ(driver.find<Recorder>(), left);
  EXPECT_EQ(driver.viewAt({250, 150}), right);
}

TEST_F(UIDriverTest, TheClockRunsTheMainQueuesDelayedWorkOnlyWhenAdvanced) {
  int ran = 0;
  platform::DispatchQueue::main()->asyncAfter(std::chrono::milliseconds(500), [&] { ++ran; });
  // Adds 10 where the delayed block adds 1, so the sum tells which of them ran: 10 after 499 ms,
  // 11 once the full 500 ms have passed.
  platform::DispatchQueue::main()->async([&] { ran += 10; });
  driver.advance(std::chrono::milliseconds(499));
  EXPECT_EQ(ran, 10);
  driver.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(ran, 11);
}

}  // namespace
