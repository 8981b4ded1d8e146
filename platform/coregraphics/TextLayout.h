#pragma once
// Text laid out by pango at 72 dpi (one point is one unit): the one layout that both
// measures text (PangoTextMeasurer) and draws it (CGContext's drawText), so that a
// text drawn in the rectangle it was measured for fits it exactly.

#include <string>

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

// A face as pango looks it up: a family ("sans-serif" for the system font), a weight
// on AppKit's scale (-1 ultralight ... 0 regular ... 1 black) and a size in points.
struct CGTextStyle {
  std::string family = "sans-serif";
  CGFloat weight = 0;
  CGFloat pointSize = 13;
  bool operator==(const CGTextStyle&) const = default;
};

enum class CGTextAlignment { left, center, right };

struct CGTextOptions {
  // Wrap at the width (at blanks, or inside a word wider alone) and break at line
  // breaks; otherwise the text is one line.
  bool wraps = false;
  CGTextAlignment alignment = CGTextAlignment::left;
  // Cut the last line that fits with an ellipsis ("…") instead of overflowing.
  bool truncatesTail = false;
  // One line cut with the ellipsis at its start or in its middle instead.
  bool truncatesHead = false;
  bool truncatesMiddle = false;
  bool operator==(const CGTextOptions&) const = default;
};

class TextLayout {
 public:
  // The logical size of the text; 0 by 0 for an empty text. `width` is the wrapping
  // width (0 or less: none).
  static CGSize size(const std::string& text, const CGTextStyle& style, CGFloat width, bool wraps);
};

}  // namespace platform
