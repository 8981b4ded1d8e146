/*
 * Measures text through TextLayout, wrapping at the constraint's width only when the line fragment
 * option is set; the constraint's height plays no part.
 */
#include "platform/appkit/TextMeasurer.h"
#include "platform/appkit/NSStringDrawing.h"
#include "platform/coregraphics/TextLayout.h"

namespace platform {

CGSize PangoTextMeasurer::boundingSize(const std::string& text, const NSFont& font, CGSize constraint,
                                       unsigned options) const {
  const bool wraps = options & NSStringDrawingUsesLineFragmentOrigin;
  return TextLayout::size(text, textStyleOf(font), constraint.width, wraps);
}

}  // namespace platform
