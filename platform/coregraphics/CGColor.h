#pragma once
// CGColor: a colour as Core Graphics draws it, four sRGB components (red, green,
// blue, alpha) in 0...1. Colours of other models are converted when they are made
// (NSColor's CGColor), so a drawing never has to resolve anything.

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

struct CGColor {
  CGFloat red = 0;
  CGFloat green = 0;
  CGFloat blue = 0;
  CGFloat alpha = 0;
  bool operator==(const CGColor&) const = default;
};

inline constexpr CGColor CGColorClear{0, 0, 0, 0};
inline constexpr CGColor CGColorBlack{0, 0, 0, 1};
inline constexpr CGColor CGColorWhite{1, 1, 1, 1};

constexpr CGColor CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return {red, green, blue, alpha};
}
constexpr CGColor CGColorCreateGenericGray(CGFloat gray, CGFloat alpha) { return {gray, gray, gray, alpha}; }
constexpr CGColor CGColorCreateCopyWithAlpha(const CGColor& color, CGFloat alpha) {
  return {color.red, color.green, color.blue, alpha};
}
constexpr CGFloat CGColorGetAlpha(const CGColor& color) { return color.alpha; }

}  // namespace platform
