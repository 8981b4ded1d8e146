#pragma once
// The plain look of the standard controls (see Snapshot.h for the rules): colours for the drawing
// appearance, text in a font, and images fitted by a scaling rule. Drawing goes into the current
// NSGraphicsContext; without one nothing is drawn.

#include <string>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSImage.h"
#include "platform/coregraphics/TextLayout.h"

namespace platform::standardDrawing {

// For the current drawing appearance.
bool isDark();
CGColor labelColor();
CGColor secondaryLabelColor();
CGColor controlColor();
CGColor controlEdgeColor();
CGColor accentColor();

// The text's size as drawn in the font (one line unless wrapping at `width`).
CGSize textSize(const std::string& text, const NSFont& font, CGFloat width = 0, bool wraps = false);
// The first line at the top of `rect`, which is in the current context's (view's) coordinates.
void drawText(const std::string& text, const NSFont& font, const CGColor& color, CGRect rect,
              const CGTextOptions& options = {});
// Where an image of `size` goes in `rect` by the rule, centred.
CGRect fittedRect(CGSize size, CGRect rect, NSImageScaling scaling);
void drawImage(const NSImage& image, CGRect rect, NSImageScaling scaling, CGFloat fraction = 1);

}  // namespace platform::standardDrawing
