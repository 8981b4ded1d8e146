/*
 * Pins down the rectangle arithmetic: standardized edges, intersection and union, containment, and
 * offset, inset and integral. The tests are independent and share no state. Two distinctions run
 * through them: a rectangle with negative sizes describes the same area as its standardized form,
 * and the null rectangle, meaning no rectangle at all, differs from one that is merely empty.
 */
#include "platform/coregraphics/CGGeometry.h"

#include <gtest/gtest.h>

#include "tests/support/GeometryPrinting.h"

namespace platform {
namespace {

TEST(CGGeometry, GettersAnswerForTheStandardizedRectangle) {
  struct Case {
    CGRect rect;
    CGFloat minX, midX, maxX, minY, midY, maxY, width, height;
  };
  // The second row is the first drawn from its far corner: 40 - 30 = 10 and 60 - 40 = 20 give the
  // same minimum edges, and the sizes read as positive 30 and 40.
  const Case cases[] = {
      {CGRectMake(10, 20, 30, 40), 10, 25, 40, 20, 40, 60, 30, 40},
      {CGRectMake(40, 60, -30, -40), 10, 25, 40, 20, 40, 60, 30, 40},
      {CGRectMake(-5, -5, 0, 0), -5, -5, -5, -5, -5, -5, 0, 0},
  };
  for (const auto& c : cases) {
    // Names the rectangle in a failure, since the rows share the same expectation lines.
    SCOPED_TRACE(::testing::PrintToString(c.rect));
    EXPECT_EQ(CGRectGetMinX(c.rect), c.minX);
    EXPECT_EQ(CGRectGetMidX(c.rect), c.midX);
    EXPECT_EQ(CGRectGetMaxX(c.rect), c.maxX);
    EXPECT_EQ(CGRectGetMinY(c.rect), c.minY);
    EXPECT_EQ(CGRectGetMidY(c.rect), c.midY);
    EXPECT_EQ(CGRectGetMaxY(c.rect), c.maxY);
    EXPECT_EQ(CGRectGetWidth(c.rect), c.width);
    EXPECT_EQ(CGRectGetHeight(c.rect), c.height);
  }
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(40, 60, -30, -40), CGRectMake(10, 20, 30, 40)));
  EXPECT_EQ(CGRectStandardize(CGRectMake(40, 60, -30, -40)), CGRectMake(10, 20, 30, 40));
}

TEST(CGGeometry, IntersectionAndUnionKeepTheNullRectangleApart) {
  CGRect a = CGRectMake(0, 0, 100, 100);
  CGRect b = CGRectMake(50, 50, 100, 100);
  CGRect far = CGRectMake(500, 500, 10, 10);

  // The overlap runs from the larger minimum, 50, to the smaller maximum, 100, on both axes.
  EXPECT_EQ(CGRectIntersection(a, b), CGRectMake(50, 50, 50, 50));
  EXPECT_TRUE(CGRectIntersectsRect(a, b));
  EXPECT_TRUE(CGRectIsNull(CGRectIntersection(a, far)));
  EXPECT_FALSE(CGRectIntersectsRect(a, far));
  // Touching edges meet in an empty rectangle, which is not an intersection.
  EXPECT_FALSE(CGRectIntersectsRect(a, CGRectMake(100, 0, 10, 10)));

  EXPECT_EQ(CGRectUnion(a, b), CGRectMake(0, 0, 150, 150));
  // The null rectangle adds nothing to a union; treated as an ordinary rectangle it would stretch
  // the result.
  EXPECT_EQ(CGRectUnion(CGRectNull, b), b);
  // Null counts as empty, but not the reverse: the zero rectangle below is not null. One zero side
  // is enough to be empty.
  EXPECT_TRUE(CGRectIsEmpty(CGRectNull));
  EXPECT_TRUE(CGRectIsEmpty(CGRectMake(1, 1, 0, 5)));
  EXPECT_FALSE(CGRectIsNull(CGRectZero));
}

TEST(CGGeometry, ContainmentIsHalfOpen) {
  CGRect rect = CGRectMake(0, 0, 10, 10);
  EXPECT_TRUE(CGRectContainsPoint(rect, CGPointMake(0, 0)));
  EXPECT_TRUE(CGRectContainsPoint(rect, CGPointMake(9.5, 9.5)));
  // The maximum edge is outside, so adjacent rectangles never both claim a point on their shared
  // edge. An empty rectangle does not even hold its own origin.
  EXPECT_FALSE(CGRectContainsPoint(rect, CGPointMake(10, 5)));
  EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 0, 0), CGPointZero));
  // Rectangles may share the far edge: 2 + 8 = 10 still fits, while 2 + 9 = 11 does not.
  EXPECT_TRUE(CGRectContainsRect(rect, CGRectMake(2, 2, 8, 8)));
  EXPECT_FALSE(CGRectContainsRect(rect, CGRectMake(2, 2, 9, 8)));
}

TEST(CGGeometry, OffsetInsetAndIntegral) {
  EXPECT_EQ(CGRectOffset(CGRectMake(1, 2, 3, 4), 10, -2), CGRectMake(11, 0, 3, 4));
  // The inset is taken from both sides: 10 - 2 * 2 = 6 wide and 20 - 2 * 3 = 14 high. An inset of
  // 6 would leave 10 - 12 = -2, which gives null and not a flipped rectangle.
  EXPECT_EQ(CGRectInset(CGRectMake(0, 0, 10, 20), 2, 3), CGRectMake(2, 3, 6, 14));
  EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 10, 20), 6, 0)));
  // Edges round outwards: the origin goes down to (0, 1), the far corner (2.5, 3.2) goes up to (3,
  // 4), so the size is 3 by 3.
  EXPECT_EQ(CGRectIntegral(CGRectMake(0.5, 1.2, 2.0, 2.0)), CGRectMake(0, 1, 3, 3));
  EXPECT_TRUE(CGRectIsNull(CGRectOffset(CGRectNull, 1, 1)));
}

}  // namespace
}  // namespace platform
