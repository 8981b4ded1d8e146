#pragma once
// Drawing text into the current NSGraphicsContext, laid out as PangoTextMeasurer
// measures it: the first line at the visual top of the rectangle, in flipped and
// unflipped contexts alike.

#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/TextLayout.h"

namespace platform {

// The face pango draws for the font: the system font is the machine's sans-serif.
CGTextStyle textStyleOf(const NSFont& font);

// NSString's drawInRect:withAttributes: with a font and a foreground colour.
void drawText(const std::string& text, const CGRect& rect, const NSFont& font, const NSColor& color,
              const CGTextOptions& options = {});

}  // namespace platform
