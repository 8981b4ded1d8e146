#pragma once
// Affine transforms as Core Graphics writes them: x' = a x + c y + tx, y' = b x + d y + ty.

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);
// `first` applied first, then `second`.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& first, const CGAffineTransform& second);
// The transform with a translation (scale, rotation) applied before it.
CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& transform, CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& transform, CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& transform, CGFloat angle);
// The transform itself when it cannot be inverted.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& transform);
bool CGAffineTransformIsIdentity(const CGAffineTransform& transform);

CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& transform);
CGSize CGSizeApplyAffineTransform(const CGSize& size, const CGAffineTransform& transform);
// The smallest rectangle holding the four transformed corners.
CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& transform);

}  // namespace platform
