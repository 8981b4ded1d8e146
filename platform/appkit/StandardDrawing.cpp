/*
 * Supplies the colours, text and image placement shared by the standard controls. Colours are
 * worked out at each call from the current drawing appearance, so they must be asked for while
 * drawing, not kept. Text is measured and drawn with the same style made from the font, so the two
 * agree.
 */
#include "platform/appkit/StandardDrawing.h"

#include <algorithm>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSStringDrawing.h"

namespace platform::standardDrawing {

bool isDark() { return NSAppearance::currentDrawingAppearance().isDark(); }

CGColor labelColor() { return isDark() ? CGColorCreateGenericGray(1, 0.85) : CGColorCreateGenericGray(0, 0.85); }

CGColor secondaryLabelColor() { return isDark() ? CGColorCreateGenericGray(1, 0.55) : CGColorCreateGenericGray(0, 0.5); }

CGColor controlColor() { return isDark() ? CGColorCreateGenericGray(0.4, 1) : CGColorWhite; }

CGColor controlEdgeColor() { return isDark() ? CGColorCreateGenericGray(0.5, 1) : CGColorCreateGenericGray(0.72, 1); }

CGColor accentColor() { return isDark() ? CGColorCreateSRGB(0.04, 0.52, 1, 1) : CGColorCreateSRGB(0, 0.48, 1, 1); }

CGSize textSize(const std::string& text, const NSFont& font, CGFloat width, bool wraps) {
  return TextLayout::size(text, textStyleOf(font), width, wraps);
}

void drawText(const std::string& text, const NSFont& font, const CGColor& color, CGRect rect,
              const CGTextOptions& options) {
  auto context = NSGraphicsContext::currentContext();
  if (!context || text.empty()) return;
  context->cgContext().drawText(text, textStyleOf(font), color, rect, options);
}

// Only the AxesIndependently rule can distort the image; the others keep its proportions and
// centre it, and with None a larger image extends beyond the rectangle.
CGRect fittedRect(CGSize size, CGRect rect, NSImageScaling scaling) {
  CGSize fitted = size;
  bool larger = size.width > rect.size.width || size.height > rect.size.height;
  switch (scaling) {
    case NSImageScaling::AxesIndependently:
      return rect;
    case NSImageScaling::None:
      break;
    case NSImageScaling::ProportionallyDown:
      // A smaller image keeps its size; a larger one is shrunk by the next case.
      if (!larger) break;
      [[fallthrough]];
    case NSImageScaling::ProportionallyUpOrDown:
      if (size.width > 0 && size.height > 0) {
        // The smaller ratio makes both sides fit: 200 by 100 in 50 by 50 gives min(0.25, 0.5), so
        // 50 by 25. The check above avoids dividing by zero.
        CGFloat factor = std::min(rect.size.width / size.width, rect.size.height / size.height);
        fitted = {size.width * factor, size.height * factor};
      }
      break;
  }
  return CGRectMake(CGRectGetMidX(rect) - fitted.width / 2, CGRectGetMidY(rect) - fitted.height / 2, fitted.width,
                    fitted.height);
}

void drawImage(const NSImage& image, CGRect rect, NSImageScaling scaling, CGFloat fraction) {
  image.drawInRect(fittedRect(image.size(), rect, scaling), CGRectZero, NSCompositingOperation::SourceOver, fraction,
                   true);
}

}  // namespace platform::standardDrawing
