/*
 * Moves a simulated pointer across windows and checks which enter, exit and move calls a tracking
 * area passes to its owner. The tests attach an area to a view, order the window in, drive the
 * pointer in screen coordinates and compare the strings that the owner logged. The order matters:
 * an event depends on where the pointer was before, so a move left out or swapped changes the
 * moves after it.
 */
#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;
using platform::NSTrackingArea;

// Logs pointer calls in order of arrival. The updateTrackingAreas override just counts and leaves
// the areas alone, so an area keeps the rectangle it was added with.
struct Tracked : platform::NSView {
  using NSView::NSView;
  std::vector<std::string> events;
  int updates = 0;
  void mouseEntered(const platform::NSEvent&) override { events.push_back("entered"); }
  void mouseExited(const platform::NSEvent&) override { events.push_back("exited"); }
  void mouseMoved(const platform::NSEvent&) override { events.push_back("moved"); }
  void updateTrackingAreas() override { ++updates; }
};

TEST(TrackingAreas, TheOptionsDecideWhichPointerMovesTheOwnerHears) {
  struct Case {
    const char* what;
    platform::NSTrackingAreaOptions options;
    bool windowIsKey;
    // With both kinds asked for, the move that enters gives "entered" and "moved", while the move
    // that leaves gives just "exited".
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"entered and exited, always", 0x81, false, {"entered", "exited"}},
      {"moves, always", 0x82, false, {"moved", "moved"}},
      {"both, in the active app", 0x43, false, {"entered", "moved", "moved", "exited"}},
      {"key window only, window not key", 0x21, false, {}},
      {"key window only, window key", 0x21, true, {"entered", "exited"}},
      {"visible rect instead of the empty rect", 0x281, false, {"entered", "exited"}},
  };
  for (const auto& c : cases) {
    platform::UIDriver driver;
    auto window = platform::NSWindow::make(CGRectMake(100, 100, 200, 200), platform::NSWindowStyleMaskTitled);
    auto view = std::make_shared<Tracked>(CGRectMake(50, 50, 50, 50));
    window->contentView()->addSubview(view);
    // The zero rectangle shows that with NSTrackingInVisibleRect the area's own rectangle is not
    // used: with it, nothing could be entered.
    auto rect = (c.options & platform::NSTrackingInVisibleRect) ? platform::CGRectZero : view->bounds();
    view->addTrackingArea(std::make_shared<NSTrackingArea>(rect, c.options, view));
    window->orderFront(nullptr);
    if (c.windowIsKey) driver.makeKey(*window);
    driver.moveMouse({10, 10});      // over no window
    driver.moveMouse({160, 160});    // inside the view
    driver.moveMouse({170, 170});    // still inside
    driver.moveMouse({120, 120});    // in the window, outside the view
    EXPECT_EQ(view->events, c.expected) << c.what;
  }
}

TEST(TrackingAreas, AWindowInFrontHidesTheAreaAndGeometryChangesAskForAnUpdate) {
  platform::UIDriver driver;
  auto back = platform::NSWindow::make(CGRectMake(0, 0, 200, 200), platform::NSWindowStyleMaskBorderless);
  auto view = std::make_shared<Tracked>(CGRectMake(0, 0, 200, 200));
  back->contentView()->addSubview(view);
  view->addTrackingArea(std::make_shared<NSTrackingArea>(view->bounds(), 0x81, view));
  back->orderFront(nullptr);
  driver.moveMouse({50, 50});
  EXPECT_EQ(view->updates, 1);
  // Covers the back window's lower left quarter. (40, 40) now belongs to the front window, so the
  // view is exited, and (150, 150) enters it again.
  auto front = platform::NSWindow::make(CGRectMake(0, 0, 100, 100), platform::NSWindowStyleMaskBorderless);
  front->orderFront(nullptr);
  driver.moveMouse({40, 40});
  driver.moveMouse({150, 150});
  EXPECT_EQ(view->events, (std::vector<std::string>{"entered", "exited", "entered"}));
  EXPECT_EQ(view->updates, 1);
  // Shrinks the view so that (151, 151) lies just outside. By the next move the second update has
  // been asked for, whereas being covered asked for none.
  view->setFrameSize({150, 150});
  driver.moveMouse({151, 151});
  EXPECT_EQ(view->updates, 2);
}

TEST(TrackingAreas, TheOwnerIsHeldWeakly) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 200), platform::NSWindowStyleMaskBorderless);
  auto owner = std::make_shared<Tracked>(platform::CGRectZero);
  auto area = std::make_shared<NSTrackingArea>(CGRectMake(0, 0, 200, 200), 0x81, owner);
  window->contentView()->addTrackingArea(area);
  window->orderFront(nullptr);
  std::weak_ptr<Tracked> watched = owner;
  owner.reset();
  EXPECT_TRUE(watched.expired());
  // Lands inside the area although its owner is gone, so delivery has to cope with an expired
  // owner.
  driver.moveMouse({10, 10});
  EXPECT_EQ(area->owner(), nullptr);
}

}  // namespace
