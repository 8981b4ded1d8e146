#pragma once
// Short names for the colours of the application's views: the standard colours,
// held once each, and colours made from 0-255 channels, a grey level, a 24-bit
// hex number, a white or black with transparency, or at random. RGB colours are
// in the sRGB space and white levels in the gamma 2.2 grey space, the spaces of
// the platform's RGB and white-level constructors.

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/appkit/NSColor.h"

namespace QVKit {

using platform::CGFloat;
using ColorRef = platform::NSColor::Ref;

// Each made on first use, thread-safely, and kept for the life of the process.
ColorRef WhiteColor();
ColorRef BlackColor();
ColorRef ClearColor();
ColorRef GrayColor();
ColorRef DarkGrayColor();
ColorRef LightGrayColor();
ColorRef RedColor();
ColorRef GreenColor();
ColorRef OrangeColor();
ColorRef YellowColor();
ColorRef BlueColor();
ColorRef SystemBlueColor();
ColorRef ControlAccentColor();

// Red, green and blue from three draws of the random source, in that order, each
// the draw modulo 255 over 255 (so never 1); alpha 1.
ColorRef RandomColor(const std::function<std::uint32_t()>& random = ::arc4random);
// Each channel over 255, with the given alpha.
ColorRef RGBA(std::uint8_t red, std::uint8_t green, std::uint8_t blue, CGFloat alpha);
// The grey whose red, green and blue are all `level` over 255; opaque.
ColorRef RGB(std::uint8_t level);
// 0xRRGGBB; bits above the low 24 are ignored. Opaque.
ColorRef Hex(std::uint64_t rgb);
ColorRef BlackColorAlpha(CGFloat alpha);
ColorRef WhiteColorAlpha(CGFloat alpha);
ColorRef WhiteColor(CGFloat white, CGFloat alpha);

}  // namespace QVKit
