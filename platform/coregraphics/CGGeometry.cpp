/*
 * Does rectangle arithmetic on minimum and maximum edges. The edge getters standardize first, so
 * the functions built on them accept negative widths and heights. A null rectangle is known by its
 * infinite origin, and the functions that combine or move rectangles test for it before
 * calculating, because infinity would spread into their results.
 */
#include "platform/coregraphics/CGGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

// The infinite origin alone marks it as null; a zero size with a finite origin is merely empty.
const CGRect CGRectNull{{std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()},
                        {0, 0}};

// Moves the origin to the lower edge when a size is negative: x 10 with width -4 becomes x 6 with
// width 4, the same span.
CGRect CGRectStandardize(const CGRect& rect) {
  if (CGRectIsNull(rect)) return rect;
  CGRect result = rect;
  if (result.size.width < 0) {
    result.origin.x += result.size.width;
    result.size.width = -result.size.width;
  }
  if (result.size.height < 0) {
    result.origin.y += result.size.height;
    result.size.height = -result.size.height;
  }
  return result;
}

CGFloat CGRectGetMinX(const CGRect& rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(const CGRect& rect) { return CGRectStandardize(rect).origin.y; }
CGFloat CGRectGetWidth(const CGRect& rect) { return std::fabs(rect.size.width); }
CGFloat CGRectGetHeight(const CGRect& rect) { return std::fabs(rect.size.height); }
CGFloat CGRectGetMidX(const CGRect& rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect) / 2; }
CGFloat CGRectGetMidY(const CGRect& rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect) / 2; }
CGFloat CGRectGetMaxX(const CGRect& rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect); }
CGFloat CGRectGetMaxY(const CGRect& rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect); }

bool CGPointEqualToPoint(const CGPoint& a, const CGPoint& b) { return a == b; }
bool CGSizeEqualToSize(const CGSize& a, const CGSize& b) { return a == b; }
// Two rectangles over the same span are equal however they are written, such as x 10, width -4 and
// x 6, width 4.
bool CGRectEqualToRect(const CGRect& a, const CGRect& b) { return CGRectStandardize(a) == CGRectStandardize(b); }

// Reads the raw origin and no getter, since CGRectStandardize, which the getters use, calls this
// first.
bool CGRectIsNull(const CGRect& rect) { return std::isinf(rect.origin.x) || std::isinf(rect.origin.y); }

bool CGRectIsEmpty(const CGRect& rect) {
  return CGRectIsNull(rect) || rect.size.width == 0 || rect.size.height == 0;
}

bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point) {
  if (CGRectIsEmpty(rect)) return false;
  return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) && point.y >= CGRectGetMinY(rect) &&
         point.y < CGRectGetMaxY(rect);
}

// Edges may coincide, so a rectangle that is not null contains itself.
bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
  if (CGRectIsNull(outer) || CGRectIsNull(inner)) return false;
  return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
         CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
  if (CGRectIsNull(a) || CGRectIsNull(b)) return CGRectNull;
  CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
  CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
  CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
  CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
  // The comparison is strict, so rectangles that only touch give an empty result, not a null one:
  // 0 to 10 and 10 to 20 meet at x 10 with width 0.
  if (maxX < minX || maxY < minY) return CGRectNull;
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

// Testing for empty, not null, means that rectangles sharing just an edge do not intersect.
bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) { return !CGRectIsEmpty(CGRectIntersection(a, b)); }

// An empty rectangle that is not null still stretches the result: 0 to 10 joined with a zero-size
// one at 50 spans 0 to 50.
CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
  if (CGRectIsNull(a)) return CGRectStandardize(b);
  if (CGRectIsNull(b)) return CGRectStandardize(a);
  CGFloat minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
  CGFloat minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
  CGFloat maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
  CGFloat maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectOffset(const CGRect& rect, CGFloat dx, CGFloat dy) {
  if (CGRectIsNull(rect)) return rect;
  CGRect result = CGRectStandardize(rect);
  result.origin.x += dx;
  result.origin.y += dy;
  return result;
}

CGRect CGRectInset(const CGRect& rect, CGFloat dx, CGFloat dy) {
  if (CGRectIsNull(rect)) return rect;
  CGRect result = CGRectStandardize(rect);
  result.origin.x += dx;
  result.origin.y += dy;
  result.size.width -= 2 * dx;
  result.size.height -= 2 * dy;
  // Must come before any getter reads the result, which would take a negative size as a mirrored
  // rectangle. With width 10, dx 5 leaves width 0 and is kept, while dx 6 leaves -2 and gives
  // null. A negative dx enlarges the rectangle.
  if (result.size.width < 0 || result.size.height < 0) return CGRectNull;
  return result;
}

CGRect CGRectIntegral(const CGRect& rect) {
  if (CGRectIsNull(rect)) return rect;
  // Rounds the edges outwards, not the size: x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to
  // 2, width 2.
  CGFloat minX = std::floor(CGRectGetMinX(rect));
  CGFloat minY = std::floor(CGRectGetMinY(rect));
  CGFloat maxX = std::ceil(CGRectGetMaxX(rect));
  CGFloat maxY = std::ceil(CGRectGetMaxY(rect));
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace platform
