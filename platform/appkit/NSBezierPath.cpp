/*
 * Collects segments in a CGMutablePath and fills, strokes or clips with them in whichever
 * NSGraphicsContext is current at the time of the call. Building or measuring a path needs no
 * context; fill(), stroke() and addClip() do nothing without one. The static rect and line helpers
 * go the same way through a temporary path, so they use the default line settings, such as width
 * 1.
 */
#include "platform/appkit/NSBezierPath.h"

#include <numbers>

#include "platform/appkit/NSGraphicsContext.h"

namespace platform {
namespace {

// The pointer is borrowed and null when no context is current: callers check it, use it at once
// and do not store it.
CGContext* currentCGContext() {
  auto context = NSGraphicsContext::currentContext();
  return context ? &context->cgContext() : nullptr;
}

// 90 degrees gives 90 * pi / 180, about 1.571.
CGFloat radians(CGFloat degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

NSBezierPath::Ref NSBezierPath::bezierPath() { return std::make_shared<NSBezierPath>(); }

NSBezierPath::Ref NSBezierPath::bezierPathWithRect(const CGRect& rect) {
  auto path = bezierPath();
  path->appendBezierPathWithRect(rect);
  return path;
}

NSBezierPath::Ref NSBezierPath::bezierPathWithOvalInRect(const CGRect& rect) {
  auto path = bezierPath();
  path->appendBezierPathWithOvalInRect(rect);
  return path;
}

NSBezierPath::Ref NSBezierPath::bezierPathWithRoundedRect(const CGRect& rect, CGFloat xRadius, CGFloat yRadius) {
  auto path = bezierPath();
  path->appendBezierPathWithRoundedRect(rect, xRadius, yRadius);
  return path;
}

void NSBezierPath::fillRect(const CGRect& rect) { bezierPathWithRect(rect)->fill(); }
void NSBezierPath::strokeRect(const CGRect& rect) { bezierPathWithRect(rect)->stroke(); }

void NSBezierPath::strokeLineFromPoint(const CGPoint& from, const CGPoint& to) {
  NSBezierPath line;
  line.moveToPoint(from);
  line.lineToPoint(to);
  line.stroke();
}

void NSBezierPath::clipRect(const CGRect& rect) { bezierPathWithRect(rect)->addClip(); }

void NSBezierPath::moveToPoint(const CGPoint& point) { path_.moveToPoint(point); }
void NSBezierPath::lineToPoint(const CGPoint& point) { path_.addLineToPoint(point); }
// The end point comes first here but last in the Core Graphics call, so the arguments must be
// reordered.
void NSBezierPath::curveToPoint(const CGPoint& end, const CGPoint& controlPoint1, const CGPoint& controlPoint2) {
  path_.addCurveToPoint(controlPoint1, controlPoint2, end);
}
void NSBezierPath::closePath() { path_.closeSubpath(); }
// Drops the segments alone: line width, caps, dash and winding rule stay for the next shape.
void NSBezierPath::removeAllPoints() { path_ = CGMutablePath(); }
void NSBezierPath::appendBezierPath(const NSBezierPath& path) { path_.addPath(path.path_); }
void NSBezierPath::appendBezierPathWithRect(const CGRect& rect) { path_.addRect(rect); }
void NSBezierPath::appendBezierPathWithOvalInRect(const CGRect& rect) { path_.addEllipseInRect(rect); }
void NSBezierPath::appendBezierPathWithRoundedRect(const CGRect& rect, CGFloat xRadius, CGFloat yRadius) {
  path_.addRoundedRect(rect, xRadius, yRadius);
}
void NSBezierPath::appendBezierPathWithArcWithCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle,
                                                     CGFloat endAngle, bool clockwise) {
  path_.addArc(center, radius, radians(startAngle), radians(endAngle), clockwise);
}
void NSBezierPath::transformUsingAffineTransform(const CGAffineTransform& transform) { path_.applyTransform(transform); }

void NSBezierPath::setLineDash(const std::vector<CGFloat>& pattern, CGFloat phase) {
  dashPattern_ = pattern;
  dashPhase_ = phase;
}

CGRect NSBezierPath::bounds() const { return path_.isEmpty() ? CGRectZero : path_.boundingBox(); }

// Uses the same winding rule as fill() and addClip(), so a hit test agrees with what is painted.
// Inside two nested rectangles running the same way the winding count is 2: a hit under NonZero, a
// miss under EvenOdd.
bool NSBezierPath::containsPoint(const CGPoint& point) const {
  return path_.containsPoint(point, windingRule_ == NSWindingRule::EvenOdd);
}

// The casts carry the bare numbers over, so the enumerators here must keep the same values as
// those of CGLineCap and CGLineJoin.
void NSBezierPath::applyLineSettings(CGContext& context) const {
  context.setLineWidth(lineWidth_);
  context.setLineCap(static_cast<CGLineCap>(lineCapStyle_));
  context.setLineJoin(static_cast<CGLineJoin>(lineJoinStyle_));
  context.setMiterLimit(miterLimit_);
  context.setLineDash(dashPhase_, dashPattern_);
}

void NSBezierPath::fill() const {
  if (auto* context = currentCGContext()) context->fillPath(path_, windingRule_ == NSWindingRule::EvenOdd);
}

void NSBezierPath::stroke() const {
  CGContext* context = currentCGContext();
  if (!context) return;
  // The path's own line settings hold for this stroke only.
  context->saveGState();
  applyLineSettings(*context);
  context->strokePath(path_);
  context->restoreGState();
}

// There is no save and restore here, unlike in stroke(): the clip has to outlive the call, and the
// caller brackets it with its own graphics state.
void NSBezierPath::addClip() const {
  if (auto* context = currentCGContext()) context->clipToPath(path_, windingRule_ == NSWindingRule::EvenOdd);
}

}  // namespace platform
