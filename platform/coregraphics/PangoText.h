#pragma once
// The pango layout behind TextLayout, shared by measuring and drawing.

#include <pango/pangocairo.h>

#include <functional>
#include <string>

#include "platform/coregraphics/TextLayout.h"

namespace platform::PangoText {

// Runs `use` with the text laid out in the style under the lock that pango's font map
// needs. `width` wraps (with options.wraps) or cuts (with options.truncatesTail) the
// text, and `height` (greater than 0) limits the lines that a cut keeps.
void withLayout(const std::string& text, const CGTextStyle& style, const CGTextOptions& options, CGFloat width,
                CGFloat height, const std::function<void(PangoLayout*)>& use);

}  // namespace platform::PangoText
