#pragma once
// The two rules both text fields share: where a cell's one line of text goes, and what a filter
// keeps of a text.

#include <string>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/NSRegularExpression.h"

namespace QVTextField {

// The platform's drawing rectangle `drawing` for `bounds`, cut to the text's height and centred in
// the bounds; unchanged when it is not taller than the text.
platform::CGRect centredDrawingRect(platform::CGRect drawing, platform::CGFloat textHeight, platform::CGRect bounds);

// The characters (grapheme clusters) of the text in which the expression finds a match, each
// searched on its own.
std::string filteredText(const std::string& text, const platform::NSRegularExpression& expression);

}  // namespace QVTextField
