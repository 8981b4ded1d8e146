/*
 * Draws a still spinner or a bar into the current graphics context and does nothing without one.
 * The setters store a value and ask for a redraw; draw then picks the shape by style. Each colour
 * passes through filtered, which packs it into a premultiplied pixel, runs the content filters in
 * their order and unpacks the result for the context.
 */
#include "platform/appkit/NSProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

namespace {

constexpr int spokeCount = 12;

// Alpha takes the top byte, then red, green and blue, each multiplied by alpha before rounding.
// Pure red at alpha 0.5 gives 127.5, rounded to 128, for both alpha and red: 0x80800000.
std::uint32_t premultipliedPixel(const CGColor& color) {
  auto byte = [](CGFloat value) { return static_cast<std::uint32_t>(std::lround(std::clamp<CGFloat>(value, 0, 1) * 255)); };
  CGFloat alpha = std::clamp<CGFloat>(color.alpha, 0, 1);
  return byte(alpha) << 24 | byte(color.red * alpha) << 16 | byte(color.green * alpha) << 8 | byte(color.blue * alpha);
}

CGColor straightColor(std::uint32_t pixel) {
  CGFloat alpha = static_cast<CGFloat>(pixel >> 24) / 255;
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
  // division by zero.
  if (alpha == 0) return CGColorCreateGenericGray(0, 0);
  auto channel = [&](int shift) { return static_cast<CGFloat>((pixel >> shift) & 0xff) / 255 / alpha; };
  return CGColorCreateSRGB(channel(16), channel(8), channel(0), alpha);
}

}  // namespace

void NSProgressIndicator::setStyle(NSProgressIndicatorStyle style) {
  style_ = style;
  setNeedsDisplay(true);
}

void NSProgressIndicator::setDoubleValue(double value) {
  value_ = value;
  setNeedsDisplay(true);
}

void NSProgressIndicator::startAnimation(const ObjectRef& /*sender*/) { animating_ = true; }

void NSProgressIndicator::stopAnimation(const ObjectRef& /*sender*/) { animating_ = false; }

void NSProgressIndicator::setContentFilters(std::vector<CIFilter::Ref> filters) {
  contentFilters_ = std::move(filters);
  setNeedsDisplay(true);
}

CGColor NSProgressIndicator::filtered(const CGColor& color) const {
  std::uint32_t pixel = premultipliedPixel(color);
  for (const auto& filter : contentFilters_)
    if (filter) pixel = filter->apply(pixel);
  return straightColor(pixel);
}

void NSProgressIndicator::draw(CGRect /*dirtyRect*/) {
  if (!NSGraphicsContext::currentContext()) return;
  if (style_ == NSProgressIndicatorStyle::Spinning)
    drawSpokes();
  else
    drawBar();
}

void NSProgressIndicator::drawSpokes() {
  auto& context = NSGraphicsContext::currentContext()->cgContext();
  CGRect box = bounds();
  CGPoint centre{CGRectGetMidX(box), CGRectGetMidY(box)};
  CGFloat outer = std::min(box.size.width, box.size.height) / 2;
  context.saveGState();
  // For a 16 by 16 box, outer is 8, the line is 1.33 wide and the spokes run from 3.6 to 7.2 from
  // the centre.
  context.setLineWidth(std::max<CGFloat>(1, outer / 6));
  context.setLineCap(CGLineCap::round);
  for (int spoke = 0; spoke < spokeCount; ++spoke) {
    // Each spoke a little lighter than the one before, as the still frame of a turning spinner.
    CGFloat angle = std::numbers::pi / 2 - spoke * 2 * std::numbers::pi / spokeCount;
    CGFloat alpha = 1 - 0.7 * spoke / spokeCount;
    context.setStrokeColor(filtered(CGColorCreateGenericGray(0.5, alpha)));
    CGPoint direction{std::cos(angle), std::sin(angle)};
    context.strokeLineSegment({centre.x + direction.x * outer * 0.45, centre.y + direction.y * outer * 0.45},
                              {centre.x + direction.x * outer * 0.9, centre.y + direction.y * outer * 0.9});
  }
  context.restoreGState();
}

void NSProgressIndicator::drawBar() {
  auto& context = NSGraphicsContext::currentContext()->cgContext();
  CGRect box = bounds();
  CGFloat height = std::min<CGFloat>(box.size.height, 6);
  // At most 6 high and centred: in a box 20 high starting at y 0, the track starts at y 7.
  CGRect track = CGRectMake(box.origin.x, CGRectGetMidY(box) - height / 2, box.size.width, height);
  context.setFillColor(filtered(CGColorCreateGenericGray(0.5, 0.3)));
  context.fillRect(track);
  // Leaves the bare track; an empty or reversed range would also make the division below
  // meaningless.
  if (indeterminate_ || maxValue_ <= minValue_) return;
  double fraction = std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0, 1.0);
  // clamp lets NaN through, so a NaN value is drawn as no progress.
  if (std::isnan(fraction)) fraction = 0;
  context.setFillColor(filtered(standardDrawing::accentColor()));
  context.fillRect(CGRectMake(track.origin.x, track.origin.y, track.size.width * fraction, height));
}

}  // namespace platform
