/*
 * Draws a list of colours as a linear or radial gradient into the thread's current graphics
 * context, and draws nothing when there is none. The factories check the colours and locations,
 * and the draw methods build a CGGradient from them at the time of the call. The rectangle and
 * path variants set a clip inside a saved graphics state, so that the clip does not outlast the
 * draw.
 */
#include "platform/appkit/NSGradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/appkit/NSGraphicsContext.h"

namespace platform {
namespace {

// Colour continues past both ends of the gradient, so a clipped area is covered even where it lies
// beyond the start or end.
constexpr unsigned extendBothWays = kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;

CGContext* currentCGContext() {
  auto context = NSGraphicsContext::currentContext();
  return context ? &context->cgContext() : nullptr;
}

}  // namespace

NSGradient::Ref NSGradient::withStartingColor(const NSColor::Ref& start, const NSColor::Ref& end) {
  return withColors({start, end});
}

// A null colour has to be refused here, because resolved() dereferences each one.
NSGradient::Ref NSGradient::withColors(const std::vector<NSColor::Ref>& colors, const std::vector<CGFloat>& locations) {
  if (colors.size() < 2 || std::find(colors.begin(), colors.end(), nullptr) != colors.end()) return nullptr;
  if (!locations.empty() && locations.size() != colors.size()) return nullptr;
  return std::make_shared<NSGradient>(colors, locations);
}

// The index is clamped: with three stops, -1 gives the first colour and 7 the last. The location
// comes from the resolved gradient, because locations_ is empty when the colours spread evenly.
const NSColor::Ref& NSGradient::colorAtIndex(int index, CGFloat* location) const {
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, numberOfColorStops() - 1));
  if (location) *location = resolved().stops()[at].location;
  return colors_[at];
}

CGGradient NSGradient::resolved() const {
  std::vector<CGColor> colors;
  for (const auto& color : colors_) colors.push_back(color->cgColor());
  return CGGradient(colors, locations_);
}

void NSGradient::drawFromPoint(const CGPoint& start, const CGPoint& end, unsigned options) const {
  if (auto* context = currentCGContext()) context->drawLinearGradient(resolved(), start, end, options);
}

void NSGradient::drawFromCenter(const CGPoint& startCenter, CGFloat startRadius, const CGPoint& endCenter,
                                CGFloat endRadius, unsigned options) const {
  if (auto* context = currentCGContext())
    context->drawRadialGradient(resolved(), startCenter, startRadius, endCenter, endRadius, options);
}

void NSGradient::drawInRect(const CGRect& rect, CGFloat angle) const {
  CGContext* context = currentCGContext();
  if (!context) return;
  const CGRect r = CGRectStandardize(rect);
  const CGFloat radians = angle * std::numbers::pi / 180;
  const CGPoint direction{std::cos(radians), std::sin(radians)};
  // Far enough along the axis that the start and end lines pass through opposite corners.
  const CGFloat half = (std::abs(r.size.width * direction.x) + std::abs(r.size.height * direction.y)) / 2;
  // For a 100 by 50 rectangle, half is 50 at angle 0, 25 at 90 and about 53 at 45.
  const CGPoint center{CGRectGetMidX(r), CGRectGetMidY(r)};
  context->saveGState();
  context->clipToRect(r);
  context->drawLinearGradient(resolved(), {center.x - direction.x * half, center.y - direction.y * half},
                              {center.x + direction.x * half, center.y + direction.y * half}, extendBothWays);
  context->restoreGState();
}

void NSGradient::drawInBezierPath(const NSBezierPath& path, CGFloat angle) const {
  CGContext* context = currentCGContext();
  if (!context || path.isEmpty()) return;
  // This outer save is what removes the path's clip: the restore inside drawInRect only goes back
  // to the state with that clip in place.
  context->saveGState();
  path.addClip();
  drawInRect(path.bounds(), angle);
  context->restoreGState();
}

// Sets no clip itself and extends the colour both ways, so it can paint beyond the rectangle;
// callers clip first.
void NSGradient::drawRadialIn(const CGRect& rect, const CGPoint& relativeCenterPosition) const {
  CGContext* context = currentCGContext();
  if (!context) return;
  const CGRect r = CGRectStandardize(rect);
  const CGPoint center{CGRectGetMidX(r), CGRectGetMidY(r)};
  // In a 100 by 50 rectangle centred at (50, 25), the relative position (1, 0) starts at (100,
  // 25). The clamp keeps the start point within the end circle, whose radius there is about 55.9.
  const CGPoint start{center.x + std::clamp<CGFloat>(relativeCenterPosition.x, -1, 1) * r.size.width / 2,
                      center.y + std::clamp<CGFloat>(relativeCenterPosition.y, -1, 1) * r.size.height / 2};
  // The end circle encloses the rectangle.
  const CGFloat endRadius = std::hypot(r.size.width, r.size.height) / 2;
  context->drawRadialGradient(resolved(), start, 0, center, endRadius, extendBothWays);
}

void NSGradient::drawInRect(const CGRect& rect, const CGPoint& relativeCenterPosition) const {
  CGContext* context = currentCGContext();
  if (!context) return;
  context->saveGState();
  context->clipToRect(rect);
  drawRadialIn(rect, relativeCenterPosition);
  context->restoreGState();
}

void NSGradient::drawInBezierPath(const NSBezierPath& path, const CGPoint& relativeCenterPosition) const {
  CGContext* context = currentCGContext();
  if (!context || path.isEmpty()) return;
  context->saveGState();
  path.addClip();
  drawRadialIn(path.bounds(), relativeCenterPosition);
  context->restoreGState();
}

}  // namespace platform
