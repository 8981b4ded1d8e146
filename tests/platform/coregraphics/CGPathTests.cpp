#include "platform/coregraphics/CGPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cmath>
#include <numbers>

namespace platform {
namespace {

TEST(CGPathTest, ARectangleIsAClosedFourCornerSubpath) {
  auto path = CGPathCreateWithRect(CGRectMake(1, 2, 10, 20));
  // One move, three lines and a close; the fourth side is drawn by the close, which also returns
  // the current point to the start.
  ASSERT_EQ(path.elements().size(), 5u);
  EXPECT_EQ(path.elements()[0], (CGPathElement{CGPathElementType::moveToPoint, {CGPoint{1, 2}}}));
  EXPECT_EQ(path.elements()[2], (CGPathElement{CGPathElementType::addLineToPoint, {CGPoint{11, 22}}}));
  EXPECT_EQ(path.elements()[4].type, CGPathElementType::closeSubpath);
  EXPECT_EQ(path.currentPoint(), (CGPoint{1, 2}));
  EXPECT_EQ(path.boundingBox(), CGRectMake(1, 2, 10, 20));
}

// The second argument picks the even-odd rule. Both rectangles run the same way, so (5, 5) has
// winding number 2: inside when non-zero counts, outside when only odd counts. (1, 1) lies in one
// rectangle and is inside either way.
TEST(CGPathTest, InsideFollowsTheWindingRule) {
  CGMutablePath ring;
  ring.addRect(CGRectMake(0, 0, 10, 10));
  ring.addRect(CGRectMake(3, 3, 4, 4));
  EXPECT_TRUE(ring.containsPoint({5, 5}));
  EXPECT_FALSE(ring.containsPoint({5, 5}, true));
  EXPECT_TRUE(ring.containsPoint({1, 1}, true));
  EXPECT_FALSE(ring.containsPoint({11, 5}));
}

TEST(CGPathTest, AnEllipseHoldsItsCentreButNotTheCornersOfItsRectangle) {
  auto oval = CGPathCreateWithEllipseInRect(CGRectMake(0, 0, 20, 10));
  EXPECT_TRUE(oval.containsPoint({10, 5}));
  EXPECT_TRUE(oval.containsPoint({19.5, 5}));
  // Against the ellipse equation, (1, 1) gives 0.81 + 0.64 = 1.45, which is over 1 and so outside,
  // while (19.5, 5) gives about 0.90.
  EXPECT_FALSE(oval.containsPoint({1, 1}));
  EXPECT_EQ(oval.boundingBox(), CGRectMake(0, 0, 20, 10));
}

TEST(CGPathTest, RoundedCornersAreClampedToHalfTheSide) {
  // The radii of 100 shrink to 5 and 2, half of each side. Unclamped corners would overshoot the
  // rectangle and spoil the bounding box.
  auto rounded = CGPathCreateWithRoundedRect(CGRectMake(0, 0, 10, 4), 100, 100);
  EXPECT_EQ(rounded.boundingBox(), CGRectMake(0, 0, 10, 4));
  EXPECT_FALSE(rounded.containsPoint({0.2, 0.2}));
  EXPECT_TRUE(rounded.containsPoint({5, 2}));
}

TEST(CGPathTest, ArcsEndWhereTheirAnglesSayInEitherDirection) {
  struct Case {
    CGFloat start, end;
    bool clockwise;
    CGPoint expectedEnd;
  };
  // Direction does not change where an arc ends, as the first two rows show. A full turn ends
  // where it began, at (10, 0).
  const Case cases[] = {
      {0, std::numbers::pi / 2, false, {0, 10}},
      {0, std::numbers::pi / 2, true, {0, 10}},
      {0, 2 * std::numbers::pi, false, {10, 0}},
      {std::numbers::pi, 0, false, {10, 0}},
  };
  for (const auto& c : cases) {
    CGMutablePath path;
    path.addArc({0, 0}, 10, c.start, c.end, c.clockwise);
    // Sines and cosines of multiples of pi are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(path.currentPoint().x, c.expectedEnd.x, 1e-9);
    EXPECT_NEAR(path.currentPoint().y, c.expectedEnd.y, 1e-9);
  }
  // The short way round counter-clockwise stays in the first quadrant; clockwise goes the long way.
  CGMutablePath shortWay, longWay;
  shortWay.addArc({0, 0}, 10, 0, std::numbers::pi / 2, false);
  longWay.addArc({0, 0}, 10, 0, std::numbers::pi / 2, true);
  // The short arc stays between y = 0 and y = 10. The long one passes through (0, -10), so its
  // lowest y lies near -10.
  EXPECT_GT(CGRectGetMinY(shortWay.boundingBox()), -1e-9);
  EXPECT_LT(CGRectGetMinY(longWay.boundingBox()), -9);
}

TEST(CGPathTest, AddingAPathTransformsItsPoints) {
  CGMutablePath path;
  // The transform applies to the points being added, whereas applyTransform below moves what the
  // path already holds.
  path.addPath(CGPathCreateWithRect(CGRectMake(0, 0, 1, 1)), CGAffineTransformMakeScale(2, 3));
  EXPECT_EQ(path.boundingBox(), CGRectMake(0, 0, 2, 3));
  path.applyTransform(CGAffineTransformMakeTranslation(5, 0));
  EXPECT_EQ(path.boundingBox(), CGRectMake(5, 0, 2, 3));
}

TEST(CGPathTest, NonFiniteArcsAddNothing) {
  CGMutablePath path;
  // A radius that is not a number and an infinite end angle are each dropped whole, without even a
  // starting move, so the path stays empty.
  path.addArc({0, 0}, NAN, 0, 1, false);
  path.addArc({0, 0}, 1, 0, INFINITY, false);
  EXPECT_TRUE(path.isEmpty());
}

// Far-apart angles differ by more than a double holds; at such angles the points of the arc cannot be
// told apart, but they stay on the circle, the control points within a quarter turn's reach of it.
TEST(CGPathTest, AnArcWhoseSweepOverflowsStaysOnItsCircle) {
  for (bool clockwise : {false, true}) {
    CGMutablePath path;
    path.addArc({0, 0}, 10, 1e308, -1e308, clockwise);
    const CGRect box = path.boundingBox();
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(CGRectContainsRect(CGRectMake(-12, -12, 24, 24), box)) << clockwise;
  }
}

}  // namespace
}  // namespace platform
