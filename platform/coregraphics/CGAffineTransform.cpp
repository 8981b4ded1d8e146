/*
 * Builds, combines, inverts and applies 2-D affine transforms as plain values, with no shared
 * state. Concatenation is the core: the translate, scale and rotate variants put a fresh transform
 * in front of the given one. The apply functions then map points, sizes and rectangles.
 */
#include "platform/coregraphics/CGAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
  const CGFloat cosine = std::cos(angle), sine = std::sin(angle);
  return {cosine, sine, -sine, cosine, 0, 0};
}

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& transform, CGFloat tx, CGFloat ty) {
  // The new translation goes first, so the old transform scales it: moving by 5 under a scale of 2
  // gives tx = 5 * 2 + 0 = 10.
  return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), transform);
}

CGAffineTransform CGAffineTransformScale(const CGAffineTransform& transform, CGFloat sx, CGFloat sy) {
  return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), transform);
}

CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& transform, CGFloat angle) {
  return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), transform);
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
  const CGFloat determinant = t.a * t.d - t.b * t.c;
  // A zero, infinite or NaN determinant cannot be divided by. Otherwise, scale 2 with tx 10 has
  // determinant 4 and inverts to scale 0.5 with tx -20 / 4 = -5.
  if (determinant == 0 || !std::isfinite(determinant)) return t;
  return {t.d / determinant,
          -t.b / determinant,
          -t.c / determinant,
          t.a / determinant,
          (t.c * t.ty - t.d * t.tx) / determinant,
          (t.b * t.tx - t.a * t.ty) / determinant};
}

// An exact comparison: a rotation by a full turn fails it through rounding.
bool CGAffineTransformIsIdentity(const CGAffineTransform& transform) { return transform == CGAffineTransformIdentity; }

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGSize CGSizeApplyAffineTransform(const CGSize& s, const CGAffineTransform& t) {
  // Translation is left out, and a side can turn negative: 3 x 1 turned by 90 degrees gives about
  // (-1, 3).
  return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& transform) {
  if (CGRectIsNull(rect)) return rect;
  const CGPoint corners[] = {
      CGPointApplyAffineTransform({CGRectGetMinX(rect), CGRectGetMinY(rect)}, transform),
      CGPointApplyAffineTransform({CGRectGetMaxX(rect), CGRectGetMinY(rect)}, transform),
      CGPointApplyAffineTransform({CGRectGetMinX(rect), CGRectGetMaxY(rect)}, transform),
      CGPointApplyAffineTransform({CGRectGetMaxX(rect), CGRectGetMaxY(rect)}, transform)};
  // Turning (0, 0, 2, 1) by 90 degrees spreads the corners over x -1 to 0 and y 0 to 2: origin
  // (-1, 0), size 1 x 2.
  CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

}  // namespace platform
