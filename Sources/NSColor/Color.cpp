/*
 * Converts colours to and from hexadecimal text, builds a colour that follows the appearance, and
 * scales opacity. Parsing goes from trimmed text through a digit check and the doubling of short
 * forms to one 32-bit value that is cut into bytes. Writing goes the other way: sRGBBytes()
 * converts and rounds, and formatted() prints. Failures differ by entry point: a null colour, the
 * clear colour or a fixed text.
 */
#include "Sources/NSColor/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Sources/NSString/Text.h"
#include "platform/appkit/NSAppearance.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/ProcessInfo.h"

namespace NSColor {
namespace {

bool hasDynamicColors() { return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 15, 0}); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A component as a byte: clamped to 0...1 (NaN as 0), rounded half away from zero.
unsigned byteOf(CGFloat component) {
  // Clamping would let NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(component)) return 0;
  // A component of 0.5 gives 127.5, which rounds to 128 and is written as 80.
  return static_cast<unsigned>(std::round(std::clamp<CGFloat>(component, 0, 1) * 255));
}

struct Bytes {
  unsigned red, green, blue, alpha;
};

// None for a colour that has no sRGB form.
std::optional<Bytes> sRGBBytes(const platform::NSColor& color) {
  // Converted before any component is read, because a grey or catalog colour has no red, green or
  // blue to ask for.
  auto converted = color.colorUsingColorSpace(platform::NSColorSpace::sRGBColorSpace());
  if (!converted) return std::nullopt;
  return Bytes{byteOf(converted->redComponent()), byteOf(converted->greenComponent()),
               byteOf(converted->blueComponent()), byteOf(converted->alphaComponent())};
}

std::string formatted(const Bytes& bytes, bool withAlpha) {
  // The longest text is nine characters and a terminator; byteOf() keeps each value to 255 and so
  // to two digits.
  char text[16];
  if (withAlpha)
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", bytes.red, bytes.green, bytes.blue, bytes.alpha);
  else
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bytes.red, bytes.green, bytes.blue);
  return text;
}

}  // namespace

ColorRef colorWithLight(const ColorRef& light, const ColorRef& dark) {
  // A missing light colour becomes the clear colour, so the provider below has something to
  // return.
  const ColorRef lightColor = light ? light : platform::NSColor::clearColor();
  if (!hasDynamicColors()) return platform::NSColor::colorWithCGColor(lightColor->cgColor());
  // The provider runs later, whenever the colour is resolved for an appearance, so both colours
  // are captured by value.
  return platform::NSColor::colorWithName(std::nullopt, [lightColor, dark](const platform::NSAppearance& appearance) {
    auto match = appearance.bestMatchFromAppearancesWithNames(
        {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameVibrantDark});
    return match && dark ? dark : lightColor;
  });
}

ColorRef colorWithHexString(const std::string& text) {
  const auto blanks = platform::CharacterSet::whitespacesAndNewlines();
  std::string digits = NSString::trimmingSuffixCharacters(NSString::trimmingPrefixCharacters(text, blanks), blanks);
  if (digits.starts_with('#')) digits.erase(0, 1);
  // Only hexadecimal digits: a scanner that stops at the first other character would
  // read "FF 800" or "0xFF8800" as some other colour.
  if (!std::all_of(digits.begin(), digits.end(), isHexDigit)) return nullptr;
  // The short forms become long ones here: "F80" turns into "FF8800", and the code below deals
  // with six or eight digits.
  if (digits.size() == 3 || digits.size() == 4) {
    std::string doubled;
    for (char digit : digits) doubled.append(2, digit);
    digits = doubled;
  }
  // Empty text passes the digit check, having no digit to fail it, and is turned away here, as are
  // lengths such as 5. What remains fits 32 bits, so the conversion cannot throw.
  if (digits.size() != 6 && digits.size() != 8) return nullptr;
  const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
  auto byte = [value](int shift) { return static_cast<CGFloat>((value >> shift) & 0xFF) / 255; };
  // With six digits red sits at bit 16; with eight, alpha takes the low byte and the others move
  // up by 8. In "FF8800" green is 0x88, so 136 / 255, about 0.53.
  if (digits.size() == 6) return platform::NSColor::colorWithRed(byte(16), byte(8), byte(0), 1);
  return platform::NSColor::colorWithRed(byte(24), byte(16), byte(8), byte(0));
}

ColorRef hex(const std::string& text) {
  auto color = colorWithHexString(text);
  return color ? color : platform::NSColor::clearColor();
}

ColorRef alpha(const ColorRef& color, CGFloat factor) {
  if (!color) return nullptr;
  // NaN compares false both ways and would pass the clamps untouched.
  const CGFloat clamped = std::isnan(factor) || factor <= 0 ? 0 : factor > 1 ? 1 : factor;
  // Relative to the present opacity: 0.8 with a factor of 0.5 gives 0.4.
  return color->colorWithAlphaComponent(color->alphaComponent() * clamped);
}

std::string hexString(const platform::NSColor& color) {
  auto bytes = sRGBBytes(color);
  if (!bytes) return "#000000";
  // Judged on the rounded byte: an opacity of 0.999 rounds to 255 and is left out, while 0.99
  // gives 252 and is written as FC.
  return formatted(*bytes, bytes->alpha != 255);
}

std::string hexStringWithAlpha(const platform::NSColor& color) {
  auto bytes = sRGBBytes(color);
  // A colour without an sRGB form reads as fully transparent black here, but as plain black in the
  // two other functions.
  return bytes ? formatted(*bytes, true) : "#00000000";
}

std::string hexStringWithoutAlpha(const platform::NSColor& color) {
  auto bytes = sRGBBytes(color);
  return bytes ? formatted(*bytes, false) : "#000000";
}

}  // namespace NSColor
