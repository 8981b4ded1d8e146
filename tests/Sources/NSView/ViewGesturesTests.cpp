/*
 * Drives a simulated mouse over one view and checks which tracking phases and gesture closures it
 * causes. A test installs a handler, moves, clicks, drags or presses through the driver, and
 * compares what was recorded. Mouse tracking is single, so setting it again replaces the earlier
 * handler, whereas click recognisers add up and share the latest closure. Several tests also check
 * lifetimes: of a handler that removes itself, and of the tracker when its view goes.
 */
#include "Sources/NSView/ViewGestures.h"

#include <gtest/gtest.h>

#include "Sources/NSView/ViewAppearance.h"
#include "platform/appkit/UIDriver.h"

namespace {

using namespace platform;
using NSView::QVMouseTrackingPhase;

// Entered and exited (0x01), active always (0x80) and in the visible rectangle (0x200).
constexpr NSTrackingAreaOptions enteredExitedAlwaysVisible = 0x281;
// The same without 0x200, so the area no longer follows the view's visible rectangle.
constexpr NSTrackingAreaOptions enteredExitedAlways = 0x81;

class ViewGesturesTest : public ::testing::Test {
 protected:
  // The view is put in a window and the window brought to the front before any test moves the
  // mouse over it.
  void SetUp() override {
    window->contentView()->addSubview(view);
    window->orderFront(nullptr);
  }
  // The handler keeps a reference to the vector, not a copy, so the vector has to live for as long
  // as the handler can be called.
  NSView::MouseTrackingHandler recording(std::vector<QVMouseTrackingPhase>& into) {
    return [&into](platform::NSView&, QVMouseTrackingPhase phase, const NSEvent&) { into.push_back(phase); };
  }
  // Starts and ends at a point beyond the 200-point window, so a working tracking sees one entry
  // and one exit.
  void crossTheView() {
    driver.moveMouse(CGPoint{300, 300});
    driver.moveMouse(*view);
    driver.moveMouse(CGPoint{300, 300});
  }

  // Declared first, so it is made before the window and the views and destroyed after them.
  UIDriver driver;
  NSWindow::Ref window = NSWindow::make(CGRectMake(0, 0, 200, 200), NSWindowStyleMaskBorderless);
  platform::NSView::Ref view = std::make_shared<platform::NSView>(CGRectMake(50, 50, 100, 100));
  std::vector<QVMouseTrackingPhase> phases;
};

TEST_F(ViewGesturesTest, EnteredAndExitedOverTheVisibleRectangle) {
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible, recording(phases));
  crossTheView();
  EXPECT_EQ(phases, (std::vector{QVMouseTrackingPhase::entered, QVMouseTrackingPhase::exited}));
}

TEST_F(ViewGesturesTest, ASecondTrackingLeavesOneAreaAndOnlyTheNewHandler) {
  std::vector<QVMouseTrackingPhase> first;
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible, recording(first));
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible, recording(phases));
  EXPECT_EQ(view->trackingAreas().size(), 1u);
  crossTheView();
  EXPECT_TRUE(first.empty());
  // One crossing gives two phases; a second live area feeding the same handler would give more.
  EXPECT_EQ(phases.size(), 2u);
}

TEST_F(ViewGesturesTest, RemovalEndsTheEventsAlsoWhenThereWasNone) {
  NSView::removeMouseTracking(*view);
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible, recording(phases));
  NSView::removeMouseTracking(*view);
  EXPECT_TRUE(view->trackingAreas().empty());
  crossTheView();
  EXPECT_TRUE(phases.empty());
}

// A one-shot handler: what it captured must outlive its own removal.
TEST_F(ViewGesturesTest, AHandlerThatRemovesItsTrackingRunsToItsEnd) {
  auto seen = std::make_shared<std::vector<QVMouseTrackingPhase>>();
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible,
                           [seen](platform::NSView& tracked, QVMouseTrackingPhase phase, const NSEvent&) {
                             // Removing the tracking lets go of this handler while it runs. The
                             // next line uses a captured pointer, so it works only if the handler
                             // is kept alive until it returns.
                             NSView::removeMouseTracking(tracked);
                             seen->push_back(phase);
                           });
  std::weak_ptr<std::vector<QVMouseTrackingPhase>> watched = seen;
  // Moving leaves two owners, this pointer and the handler's capture. After the reset below, the
  // weak pointer can expire only if the handler has been released too.
  auto kept = std::move(seen);
  crossTheView();
  // No exited phase, since the tracking is gone before the mouse leaves.
  EXPECT_EQ(*kept, std::vector{QVMouseTrackingPhase::entered});
  kept.reset();
  EXPECT_TRUE(watched.expired()) << "released with the handler";
}

TEST_F(ViewGesturesTest, WithoutTheVisibleRectangleTheAreaIsEmpty) {
  NSView::setMouseTracking(*view, enteredExitedAlways, recording(phases));
  crossTheView();
  EXPECT_TRUE(phases.empty());
}

TEST_F(ViewGesturesTest, RemovingAllAreasStopsTheTrackerWhichStaysUntilRemoved) {
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible | NSTrackingMouseMoved, recording(phases));
  // Takes the areas away without going through removeMouseTracking, which must then cope with its
  // area being gone already.
  NSView::removeAllTrackingAreas(*view);
  crossTheView();
  EXPECT_TRUE(phases.empty());
  NSView::removeMouseTracking(*view);
  EXPECT_TRUE(view->trackingAreas().empty());
}

TEST_F(ViewGesturesTest, ACancelledTrackingIsItsOwnPhase) {
  NSView::setMouseTracking(*view, enteredExitedAlwaysVisible, recording(phases));
  // The mouse goes in and stays, so the end of the tracking comes from the cancellation and not
  // from an exit.
  driver.moveMouse(*view);
  driver.cancelMouseTracking();
  EXPECT_EQ(phases, (std::vector{QVMouseTrackingPhase::entered, QVMouseTrackingPhase::cancelled}));
}

TEST_F(ViewGesturesTest, TheTrackerDiesWithItsView) {
  // Weak, so that the test does not keep the tracker alive and the end of the inner scope shows
  // whether anything else does.
  std::weak_ptr<NSResponder> tracker;
  {
    auto alone = std::make_shared<platform::NSView>(CGRectMake(0, 0, 10, 10));
    NSView::setMouseTracking(*alone, enteredExitedAlwaysVisible, recording(phases));
    tracker = alone->trackingAreas().front()->owner();
    EXPECT_FALSE(tracker.expired());
  }
  EXPECT_TRUE(tracker.expired());
}

TEST_F(ViewGesturesTest, TwoClickGesturesCallTheLatestClosureTwice) {
  std::vector<std::string> calls;
  NSView::addClickGesture(*view, [&](platform::NSView&, NSClickGestureRecognizer&) { calls.push_back("first"); });
  NSView::addClickGesture(*view, [&](platform::NSView&, NSClickGestureRecognizer&) { calls.push_back("second"); });
  // Both recognisers are attached, but they run one stored closure: a single click calls the
  // second closure twice and the first not at all.
  EXPECT_EQ(view->gestureRecognizers().size(), 2u);
  driver.click(*view);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
}

TEST_F(ViewGesturesTest, PanAndPressReachTheirClosuresWithTheSender) {
  std::vector<NSGestureRecognizerState> pans;
  int presses = 0;
  NSView::addPanGesture(*view, [&](platform::NSView&, NSPanGestureRecognizer& pan) { pans.push_back(pan.state()); });
  NSView::addPressGesture(*view, [&](platform::NSView&, NSPressGestureRecognizer&) { ++presses; });
  // The whole drag stays inside the view, which spans 50 to 150 both ways. Its two steps give one
  // call for each of the three states.
  driver.dragFrom({60, 60}, {120, 60}, 2);
  EXPECT_EQ(pans, (std::vector{NSGestureRecognizerState::Began, NSGestureRecognizerState::Changed,
                               NSGestureRecognizerState::Ended}));
  driver.press({100, 100});
  // Holding for a second takes the press past its delay. The closure runs when the press begins
  // and again when it ends, hence two calls.
  driver.advance(std::chrono::seconds(1));
  driver.release({100, 100});
  EXPECT_EQ(presses, 2);
}

TEST_F(ViewGesturesTest, ANilDelegateStaysUnset) {
  NSView::addClickGesture(*view, [](platform::NSView&, NSClickGestureRecognizer&) {});
  EXPECT_EQ(view->gestureRecognizers().front()->delegate(), nullptr);
  struct Delegate : NSGestureRecognizerDelegate {};
  auto delegate = std::make_shared<Delegate>();
  NSView::addPanGesture(*view, [](platform::NSView&, NSPanGestureRecognizer&) {}, delegate);
  // Recognisers are appended, so the last one is the pan just added and the first is still the
  // click.
  EXPECT_EQ(view->gestureRecognizers().back()->delegate(), delegate);
}

}  // namespace
