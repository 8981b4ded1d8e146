#include "platform/appkit/NSView.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGRectMake;
using platform::CGRectZero;
using platform::NSView;

class FlippedView : public NSView {
 public:
  using NSView::NSView;
  bool isFlipped() const override { return true; }
};

template <class View = NSView>
std::shared_ptr<View> view(CGRect frame) {
  return std::make_shared<View>(frame);
}

TEST(NSView, HitTestingFindsTheTopmostVisibleViewAndTheEdgesFollowFlipping) {
  auto root = view(CGRectMake(0, 0, 200, 200));
  auto below = view(CGRectMake(10, 10, 100, 100));
  auto above = view(CGRectMake(50, 50, 100, 100));
  auto hidden = view(CGRectMake(150, 150, 40, 40));
  // Covers y 150 to 190 in root. Its own y runs downwards, so inFlipped, 10 high at y 0, lies at
  // its top and covers root y 180 to 190.
  auto flipped = view<FlippedView>(CGRectMake(0, 150, 40, 40));
  auto inFlipped = view(CGRectMake(0, 0, 20, 10));
  root->addSubview(below);
  root->addSubview(above);
  root->addSubview(hidden);
  root->addSubview(flipped);
  flipped->addSubview(inFlipped);
  hidden->setHidden(true);
  struct Case {
    const char* what;
    CGPoint point;
    std::shared_ptr<NSView> expected;
  };
  // below spans 10 to 110 on both axes: x 10 is inside and 110 is not, while for y it is the
  // reverse, 110 inside and 10 not. In the flipped view, root y 190 is its y 0 and inside
  // inFlipped, and root y 180 is its y 10, just past the end. A hidden view passes the hit to what
  // lies behind it, here root.
  const Case cases[] = {
      {"only below", {20, 20}, below},
      {"overlap: the later sibling wins", {60, 60}, above},
      {"hidden view: its superview", {160, 160}, root},
      {"outside the root", {250, 10}, nullptr},
      {"unflipped: the minimum x edge is inside", {10, 50}, below},
      {"unflipped: the maximum x edge is not", {110, 20}, root},
      {"unflipped: the top (maximum y) edge is inside", {20, 110}, below},
      {"unflipped: the bottom (minimum y) edge is not", {20, 10}, root},
      {"flipped superview: the top (minimum y) edge is inside", {5, 190}, inFlipped},
      {"flipped subview, 9 points down from its top", {5, 181}, inFlipped},
      {"flipped subview: its bottom edge (10 down) is not inside it", {5, 180}, flipped},
  };
  for (const auto& c : cases) EXPECT_EQ(root->hitTest(c.point), c.expected) << c.what;
}

TEST(NSView, PointsAndRectanglesConvertBetweenFlippedAndUnflippedViews) {
  auto root = view(CGRectMake(0, 0, 300, 300));
  auto plain = view(CGRectMake(10, 20, 100, 100));
  // Its top edge is at y 200 in root, so a point converts as root y = 200 - y.
  auto flipped = view<FlippedView>(CGRectMake(50, 100, 200, 100));
  auto inFlipped = view(CGRectMake(10, 10, 50, 40));
  root->addSubview(plain);
  root->addSubview(flipped);
  flipped->addSubview(inFlipped);
  struct Case {
    const char* what;
    const NSView* from;
    CGPoint point;
    const NSView* to;
    CGPoint expected;
  };
  // A null target means window coordinates, which equal root's here because root sits at the
  // origin. The bottom-left corner of inFlipped is at y 10 + 40 = 50 in the flipped view, hence
  // 200 - 50 = 150 in root. Between siblings, plain's origin (10, 20) becomes x 10 - 50 = -40 and
  // y 200 - 20 = 180.
  const Case cases[] = {
      {"plain to window", plain.get(), {5, 5}, nullptr, {15, 25}},
      {"flipped to window: y counts down from the top", flipped.get(), {0, 0}, nullptr, {50, 200}},
      {"flipped to window, lower", flipped.get(), {10, 30}, nullptr, {60, 170}},
      {"unflipped inside flipped: its origin is its bottom-left", inFlipped.get(), {0, 0}, flipped.get(), {10, 50}},
      {"unflipped inside flipped to window", inFlipped.get(), {0, 0}, nullptr, {60, 150}},
      {"between siblings", plain.get(), {0, 0}, flipped.get(), {-40, 180}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.from->convertPointToView(c.point, c.to), c.expected) << c.what;
    // The way back needs a view to convert from, so cases with a null target skip it.
    if (c.to) {
      EXPECT_EQ(c.from->convertPointFromView(c.expected, c.to), c.point) << c.what << " (back)";
    }
  }
  // The strip reaches from y 200 down to 190 in root. Its origin becomes the lower corner, 190,
  // because the result is unflipped.
  EXPECT_EQ(flipped->convertRectToView(CGRectMake(0, 0, 20, 10), nullptr), CGRectMake(50, 190, 20, 10));
  plain->setBoundsOrigin({5, 5});
  // After the bounds origin moves to (5, 5), that point is the one drawn at the frame's corner,
  // (10, 20).
  EXPECT_EQ(plain->convertPointToView({5, 5}, nullptr), (CGPoint{10, 20}));
}

TEST(NSView, TheVisibleRectIsWhatTheAncestorsLeave) {
  auto root = view(CGRectMake(0, 0, 100, 100));
  auto child = view(CGRectMake(80, -10, 50, 50));
  root->addSubview(child);
  // In root the child spans x 80 to 130 and y -10 to 40. Clipping leaves 20 by 40, and in the
  // child's own coordinates the visible part starts 10 up.
  EXPECT_EQ(child->visibleRect(), CGRectMake(0, 10, 20, 40));
  child->setFrameOrigin({200, 200});
  EXPECT_EQ(child->visibleRect(), platform::CGRectZero);
}

TEST(NSView, MovingBetweenSuperviewsKeepsOneParentAndTellsTheWindow) {
  platform::UIDriver driver;
  struct Watching : NSView {
    using NSView::NSView;
    int moves = 0;
    void viewDidMoveToWindow() override { ++moves; }
  };
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 100, 100), platform::NSWindowStyleMaskBorderless);
  auto first = view(CGRectMake(0, 0, 10, 10));
  auto second = view(CGRectMake(0, 0, 10, 10));
  auto watched = std::make_shared<Watching>(CGRectMake(0, 0, 5, 5));
  first->addSubview(watched);
  // No removal comes first: adding to a new superview has to take the view out of the old one.
  second->addSubview(watched);
  EXPECT_TRUE(first->subviews().empty());
  EXPECT_EQ(watched->superview(), second);
  EXPECT_EQ(watched->nextResponder(), second);
  // Neither superview is in a window yet, so changing parents alone must not call
  // viewDidMoveToWindow().
  EXPECT_EQ(watched->moves, 0);
  // The window gains second, not watched directly, so the callback has to travel down the subtree.
  window->contentView()->addSubview(second);
  EXPECT_EQ(watched->window(), window);
  EXPECT_EQ(watched->moves, 1);
  watched->removeFromSuperview();
  EXPECT_EQ(watched->window(), nullptr);
  EXPECT_EQ(watched->superview(), nullptr);
  EXPECT_EQ(watched->moves, 2);
}

TEST(NSView, AViewLeavingItsSuperviewAsItMovesToAWindowLeavesNoSiblingBehind) {
  platform::UIDriver driver;
  struct Placeholder : NSView {
    using NSView::NSView;
    void viewDidMoveToWindow() override {
      if (window()) removeFromSuperview();
    }
  };
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 100, 100), platform::NSWindowStyleMaskBorderless);
  auto holder = view(CGRectMake(0, 0, 10, 10));
  auto placeholder = std::make_shared<Placeholder>(CGRectZero);
  auto sibling = view(CGRectZero);
  holder->addSubview(placeholder);
  holder->addSubview(sibling);
  window->contentView()->addSubview(holder);
  EXPECT_EQ(holder->subviews(), std::vector<NSView::Ref>{sibling});
  EXPECT_EQ(placeholder->window(), nullptr);
  EXPECT_EQ(sibling->window(), window);
}

TEST(NSView, SubviewsGoAboveOrBelowTheNamedSibling) {
  auto root = view(CGRectMake(0, 0, 10, 10));
  auto a = view(CGRectZero), b = view(CGRectZero), c = view(CGRectZero);
  root->addSubview(a);
  root->addSubview(b, platform::NSWindowBelow, a);
  root->addSubview(c, platform::NSWindowAbove, b);
  // The list runs from back to front. b goes below a, and c directly above b, which puts it
  // between the two.
  EXPECT_EQ(root->subviews(), (std::vector<NSView::Ref>{b, c, a}));
  // a is still a subview of root, so this would close a loop. The refused call nevertheless
  // detaches nothing from a's own list, which stays empty.
  a->addSubview(root);
  a->addSubview(a);
  EXPECT_TRUE(a->subviews().empty()) << "no view holds itself or an ancestor";
  EXPECT_EQ(root->superview(), nullptr);
}

TEST(NSView, AppearanceChangesReachEveryDescendantAndTheEffectiveOneIsInherited) {
  struct Counting : NSView {
    using NSView::NSView;
    int changes = 0;
    void viewDidChangeEffectiveAppearance() override { ++changes; }
  };
  auto root = std::make_shared<Counting>(CGRectZero);
  auto child = std::make_shared<Counting>(CGRectZero);
  root->addSubview(child);
  root->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  EXPECT_EQ(child->changes, 1);
  // The view whose appearance is set hears of it too, once, not only its descendants.
  EXPECT_EQ(root->changes, 1);
  EXPECT_TRUE(child->effectiveAppearance().isDark());
  // A view's own appearance wins over the dark one it would inherit.
  child->setAppearance(platform::NSAppearance(platform::NSAppearanceNameAqua));
  EXPECT_FALSE(child->effectiveAppearance().isDark());
}

}  // namespace
