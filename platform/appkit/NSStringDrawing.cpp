/*
 * Draws through the current graphics context's CGContext and does nothing when there is none.
 */
#include "platform/appkit/NSStringDrawing.h"

#include "platform/appkit/NSGraphicsContext.h"

namespace platform {

CGTextStyle textStyleOf(const NSFont& font) {
  // Both conditions are needed: a font with a file keeps its family name, even one starting with a
  // dot.
  const bool systemFont = font.file().empty() && font.familyName().starts_with(".");
  return {systemFont ? "sans-serif" : font.familyName(), font.weight(), font.pointSize()};
}

void drawText(const std::string& text, const CGRect& rect, const NSFont& font, const NSColor& color,
              const CGTextOptions& options) {
  if (auto context = NSGraphicsContext::currentContext())
    context->cgContext().drawText(text, textStyleOf(font), color.cgColor(), rect, options);
}

}  // namespace platform
