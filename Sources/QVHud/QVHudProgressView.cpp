/*
 * Turns a progress fraction into a percentage text and a drawn ring with a pie. setProgress stores
 * both and requests a redraw; draw later reads the fraction, the style and the bounds, but not the
 * text.
 */
#include "Sources/QVHud/QVHudProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/coregraphics/CGPath.h"

namespace QVHud {

using platform::CGFloat;

void QVHudProgressView::setProgress(float progress) {
  // NaN is tested first because it fails both of clamp's comparisons and would pass through to the
  // integer cast below.
  progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  // The cast truncates, so 0.999 reads "99%" and only a full 1 reads "100%".
  progressText_ = std::to_string(static_cast<int>(progress_ * 100)) + "%";
  setNeedsDisplay(true);
}

void QVHudProgressView::draw(platform::CGRect /*dirtyRect*/) {
  auto graphics = platform::NSGraphicsContext::currentContext();
  if (!graphics) return;
  auto& context = graphics->cgContext();
  platform::CGColor color = style_ == QVHudStyle::dark ? platform::CGColorWhite : platform::CGColorBlack;
  platform::CGRect box = bounds();
  platform::CGPoint centre{platform::CGRectGetMidX(box), platform::CGRectGetMidY(box)};
  CGFloat radius = box.size.height / 2 - 2;
  constexpr CGFloat pi = std::numbers::pi;

  context.setLineWidth(2);
  context.setStrokeColor(color);
  context.setFillColor(color);
  platform::CGMutablePath circle;
  circle.addArc(centre, radius, 0, 2 * pi, false);
  context.strokePath(circle);

  CGFloat pieRadius = radius - 3;
  platform::CGMutablePath pie;
  // In flipped coordinates −π/2 points up. A progress of 0.25 ends at angle 0, three o'clock.
  pie.addArc(centre, pieRadius, -pi / 2, static_cast<CGFloat>(progress_) * 2 * pi - pi / 2, false);
  pie.addLineToPoint(centre);
  pie.addLineToPoint({centre.x, centre.y - pieRadius});
  context.fillPath(pie);
}

}  // namespace QVHud
