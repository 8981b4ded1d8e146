/*
 * Checks the frame helper that moves and sizes a view by edges, centres and distances to other
 * views. Each table row starts from fresh views, runs one call and compares both the resulting
 * frame and whether setFrame was sent at all. A second table covers placements relative to a
 * superview and repeats each on a view without one. The y axis grows downwards here, so bottom is
 * y plus height.
 */
#include "Sources/NSView/ViewFrame.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRect;
using platform::CGRectMake;

using Call = std::function<void(NSView::ViewFrame& frame, platform::NSView& other)>;

// One row: a start frame, a call on its helper and the outcome. The call also gets a second view,
// at (100, 20) with size 50 by 60, for the relative placements.
struct Case {
  const char* what;
  CGRect start;
  Call call;
  CGRect expected;
  // Kept apart from the expected frame, since writing an unchanged frame and not writing at all
  // leave the same rectangle.
  bool setFrameSent;
};

TEST(ViewFrame, EachCallChangesItsPartOfTheFrameAndSmallChangesAreNoChange) {
  const double nan = std::nan("");
  // A change counts only above 0.1, measured against the current frame. Ten steps of 0.05
  // therefore never add up, because x stays 0 and each step is compared with 0 again. Once one
  // part changes enough, the whole new frame is written, small changes included. Distances by
  // example: the other view spans 100 to 150, so a 40 wide view 8 to its left starts at 100 - 8 -
  // 40 = 52, and 8 to its right at 158.
  const Case cases[] = {
      {"x to 0.05: within the threshold", CGRectMake(0, 0, 10, 10), [](auto& f, auto&) { f.setX(0.05); }, CGRectMake(0, 0, 10, 10), false},
      {"x to 0.1: exactly the threshold", CGRectMake(0, 0, 10, 10), [](auto& f, auto&) { f.setX(0.1); }, CGRectMake(0, 0, 10, 10), false},
      {"x to 0.11", CGRectMake(0, 0, 10, 10), [](auto& f, auto&) { f.setX(0.11); }, CGRectMake(0.11, 0, 10, 10), true},
      {"ten steps of 0.05", CGRectMake(0, 0, 10, 10),
       [](auto& f, auto&) { for (int i = 0; i < 10; ++i) f.setX(f.x() + 0.05); }, CGRectMake(0, 0, 10, 10), false},
      {"NaN is no change", CGRectMake(0, 0, 10, 10), [nan](auto& f, auto&) { f.setY(nan); }, CGRectMake(0, 0, 10, 10), false},
      {"frameIs applies the small change with the large one", CGRectMake(0, 0, 10, 10),
       [](auto& f, auto&) { f.frameIs(0.05, 0, 11, 10); }, CGRectMake(0.05, 0, 11, 10), true},
      {"bottom to 50 keeps the height", CGRectMake(0, 10, 10, 20), [](auto& f, auto&) { f.setBottom(50); }, CGRectMake(0, 30, 10, 20), true},
      {"right to 50", CGRectMake(0, 0, 20, 10), [](auto& f, auto&) { f.setRight(50); }, CGRectMake(30, 0, 20, 10), true},
      {"center", CGRectMake(0, 0, 20, 10), [](auto& f, auto&) { f.setCenter({50, 50}); }, CGRectMake(40, 45, 20, 10), true},
      {"centerX with a negative width uses its absolute half", CGRectMake(0, 0, -20, 10),
       [](auto& f, auto&) { f.setCenterX(50); }, CGRectMake(40, 0, -20, 10), true},
      {"size", CGRectMake(1, 2, 3, 4), [](auto& f, auto&) { f.setSize({30, 40}); }, CGRectMake(1, 2, 30, 40), true},
      {"frameIs with only y", CGRectMake(1, 2, 3, 4), [](auto& f, auto&) { f.frameIs(std::nullopt, 5.0, std::nullopt, std::nullopt); },
       CGRectMake(1, 5, 3, 4), true},
      {"offset", CGRectMake(1, 2, 3, 4), [](auto& f, auto&) { f.offset(10, 20); }, CGRectMake(11, 22, 3, 4), true},
      {"top(spaceToSuper:) without superview", CGRectMake(0, 0, 3, 4), [](auto& f, auto&) { f.topSpaceToSuper(12); },
       CGRectMake(0, 12, 3, 4), true},
      {"right(spaceTo: other, 8)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.rightSpaceTo(o, 8); },
       CGRectMake(52, 0, 40, 10), true},
      {"left(spaceTo: other, 8)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.leftSpaceTo(o, 8); },
       CGRectMake(158, 0, 40, 10), true},
      {"top(spaceTo: other, 5)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.topSpaceTo(o, 5); },
       CGRectMake(0, 85, 40, 10), true},
      {"bottom(spaceTo: other, 5)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.bottomSpaceTo(o, 5); },
       CGRectMake(0, 5, 40, 10), true},
      {"bottom(equalTo:offset:)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.bottomEqualTo(o, 2); },
       CGRectMake(0, 72, 40, 10), true},
      {"center(equalTo:)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.centerEqualTo(o); },
       CGRectMake(105, 45, 40, 10), true},
      {"size(equalTo:)", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.sizeEqualTo(o); }, CGRectMake(0, 0, 50, 60), true},
      {"chained", CGRectMake(0, 0, 40, 10), [](auto& f, auto& o) { f.widthIs(10).heightIs(20).xEqualTo(o, 1); },
       CGRectMake(101, 0, 10, 20), true},
  };
  for (const auto& c : cases) {
    auto view = std::make_shared<platform::NSView>(c.start);
    auto other = std::make_shared<platform::NSView>(CGRectMake(100, 20, 50, 60));
    // The helper works on the view itself, so the checks below read the view and not the helper.
    auto frame = NSView::frame(*view);
    c.call(frame, *other);
    EXPECT_EQ(view->frame(), c.expected) << c.what;
    // Creating a view with a frame does not count as a setFrame, so any count above 0 comes from
    // the call.
    EXPECT_EQ(view->setFrameCount() > 0, c.setFrameSent) << c.what;
  }
}

TEST(ViewFrame, SuperviewPlacementsUseTheSuperviewsSizeAndNeedOne) {
  struct SuperCase {
    const char* what;
    std::function<void(NSView::ViewFrame&)> call;
    CGRect expected;
  };
  // The arguments of edgeToSuper run top, left, bottom, right: in a parent of 300 by 200 the width
  // is 300 - 20 - 40 = 240 and the height 200 - 10 - 30 = 160.
  const SuperCase cases[] = {
      {"edgeToSuper(10, 20, 30, 40)", [](auto& f) { f.edgeToSuper(10, 20, 30, 40); }, CGRectMake(20, 10, 240, 160)},
      {"rightEqualToSuper", [](auto& f) { f.rightEqualToSuper(); }, CGRectMake(260, 0, 40, 10)},
      {"bottomEqualToSuper", [](auto& f) { f.bottomEqualToSuper(); }, CGRectMake(0, 190, 40, 10)},
      {"centerEqualToSuper", [](auto& f) { f.centerEqualToSuper(); }, CGRectMake(130, 95, 40, 10)},
      {"right(spaceToSuper: 5)", [](auto& f) { f.rightSpaceToSuper(5); }, CGRectMake(255, 0, 40, 10)},
      {"bottom(spaceToSuper: 5)", [](auto& f) { f.bottomSpaceToSuper(5); }, CGRectMake(0, 185, 40, 10)},
  };
  for (const auto& c : cases) {
    // The parent's origin of 500 appears in no expected frame: children are placed in its own
    // coordinates, from its size alone.
    auto parent = std::make_shared<platform::NSView>(CGRectMake(500, 500, 300, 200));
    auto view = std::make_shared<platform::NSView>(CGRectMake(0, 0, 40, 10));
    parent->addSubview(view);
    auto frame = NSView::frame(*view);
    c.call(frame);
    EXPECT_EQ(view->frame(), c.expected) << c.what;

    // These placements need the superview's size, so without one they must send no frame. A top
    // distance to the superview needs only the number given and works without it, as the first
    // table shows.
    auto orphan = std::make_shared<platform::NSView>(CGRectMake(0, 0, 40, 10));
    auto orphanFrame = NSView::frame(*orphan);
    c.call(orphanFrame);
    EXPECT_EQ(orphan->setFrameCount(), 0u) << c.what << " without superview";
  }
}

TEST(ViewFrame, TheGettersReadTheFrame) {
  auto view = std::make_shared<platform::NSView>(CGRectMake(0, 10, 40, 20));
  auto f = NSView::frame(*view);
  EXPECT_EQ(f.bottom(), 30);
  EXPECT_EQ(f.right(), 40);
  EXPECT_EQ(f.center(), (platform::CGPoint{20, 20}));
  // centerPoint is half the size, in the view's own coordinates; center adds the origin and so has
  // y 20.
  EXPECT_EQ(f.centerPoint(), (platform::CGPoint{20, 10}));
  EXPECT_EQ(f.top(), 10);
}

}  // namespace
