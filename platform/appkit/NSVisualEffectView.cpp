/*
 * Fills the whole bounds, whatever the dirty rectangle, when a graphics context is current;
 * material, state, blending mode and emphasis do not affect the result.
 */
#include "platform/appkit/NSVisualEffectView.h"

#include "platform/appkit/NSGraphicsContext.h"

namespace platform {

void NSVisualEffectView::draw(CGRect /*dirtyRect*/) {
  auto context = NSGraphicsContext::currentContext();
  if (!context) return;
  CGFloat level = effectiveAppearance().isDark() ? 30.0 / 255 : 246.0 / 255;
  auto& cg = context->cgContext();
  cg.setFillColor(CGColorCreateGenericGray(level, 0.85));
  cg.fillRect(bounds());
}

}  // namespace platform
