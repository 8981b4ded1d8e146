#pragma once
// Colours for the application's views: one that follows light and dark mode,
// hexadecimal colour texts in and out, and a relative change of opacity.
//
// Hexadecimal texts: "#RGB", "#RGBA" (each digit doubled), "#RRGGBB" (opaque) and
// "#RRGGBBAA"; the "#" is optional, digits are read in either case and written in
// upper case; a component byte b stands for b / 255.

#include <optional>
#include <string>

#include "platform/appkit/NSColor.h"

namespace NSColor {

using platform::CGFloat;
using ColorRef = platform::NSColor::Ref;

// From macOS 10.15 a dynamic colour: `dark` (or `light` when there is none) for the
// dark appearances (Dark Aqua, Vibrant Dark), `light` for any other. Before, the
// light colour fixed, in sRGB.
ColorRef colorWithLight(const ColorRef& light, const ColorRef& dark = nullptr);
// None unless the text, trimmed of white space and line breaks and without one
// leading "#", is 3, 4, 6 or 8 hexadecimal digits and nothing else.
ColorRef colorWithHexString(const std::string& text);
// colorWithHexString, or the clear colour when that gives none.
ColorRef hex(const std::string& text);
// The colour with its opacity multiplied by the factor clamped to 0...1 (NaN counts as 0).
ColorRef alpha(const ColorRef& color, CGFloat factor);

// "#RRGGBB" when the colour is opaque to the nearest step, else "#RRGGBBAA".
// Components are taken in sRGB, clamped to 0...1 (NaN as 0), times 255, rounded
// half away from zero.
std::string hexString(const platform::NSColor& color);
std::string hexStringWithAlpha(const platform::NSColor& color);
std::string hexStringWithoutAlpha(const platform::NSColor& color);

}  // namespace NSColor
