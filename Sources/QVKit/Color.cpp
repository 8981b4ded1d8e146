/*
 * Builds the kit's colours by two routes. The functions without parameters go through one template
 * helper, instantiated per platform constructor, which hands out copies of a reference held in a
 * static. The others call a platform constructor each time and scale channel bytes to fractions of
 * 255 first where they take channels. Alpha and white levels are passed on as given, with no range
 * check here.
 */
#include "Sources/QVKit/Color.h"

namespace QVKit {
namespace {

using platform::NSColor;

// A channel byte as a component: division in double precision, so 255 is exactly 1.
CGFloat channel(std::uint64_t byte) { return static_cast<CGFloat>(byte) / 255.0; }

// Made once under the language's thread-safe initialisation of the static, one
// per colour property, and never released.
template <ColorRef (*make)()>
ColorRef sharedOnce() {
  // The static is a bare pointer, so no destructor runs for the colour at exit, and code running
  // during shutdown can still ask for it.
  static const auto* color = new ColorRef(make());
  return *color;
}

}  // namespace

ColorRef WhiteColor() { return sharedOnce<&NSColor::whiteColor>(); }
ColorRef BlackColor() { return sharedOnce<&NSColor::blackColor>(); }
ColorRef ClearColor() { return sharedOnce<&NSColor::clearColor>(); }
ColorRef GrayColor() { return sharedOnce<&NSColor::grayColor>(); }
ColorRef DarkGrayColor() { return sharedOnce<&NSColor::darkGrayColor>(); }
ColorRef LightGrayColor() { return sharedOnce<&NSColor::lightGrayColor>(); }
ColorRef RedColor() { return sharedOnce<&NSColor::redColor>(); }
ColorRef GreenColor() { return sharedOnce<&NSColor::greenColor>(); }
ColorRef OrangeColor() { return sharedOnce<&NSColor::orangeColor>(); }
ColorRef YellowColor() { return sharedOnce<&NSColor::yellowColor>(); }
ColorRef BlueColor() { return sharedOnce<&NSColor::blueColor>(); }
ColorRef SystemBlueColor() { return sharedOnce<&NSColor::systemBlueColor>(); }
ColorRef ControlAccentColor() { return sharedOnce<&NSColor::controlAccentColor>(); }

ColorRef RandomColor(const std::function<std::uint32_t()>& random) {
  // Three statements fix the order of the draws; as arguments of a single call they would run in
  // an unspecified order. Draws of 254, 255 and 510 give 254/255, 0 and 0.
  CGFloat red = channel(random() % 255);
  CGFloat green = channel(random() % 255);
  CGFloat blue = channel(random() % 255);
  return NSColor::colorWithRed(red, green, blue, 1);
}

ColorRef RGBA(std::uint8_t red, std::uint8_t green, std::uint8_t blue, CGFloat alpha) {
  return NSColor::colorWithRed(channel(red), channel(green), channel(blue), alpha);
}

ColorRef RGB(std::uint8_t level) { return RGBA(level, level, level, 1); }

ColorRef Hex(std::uint64_t rgb) {
  // Each shift brings one byte to the bottom and the mask drops the rest: 0xFF8000 splits into
  // 255, 128 and 0, so red is 1, green about 0.502 and blue 0.
  return NSColor::colorWithRed(channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF), 1);
}

ColorRef BlackColorAlpha(CGFloat alpha) { return NSColor::colorWithWhite(0, alpha); }

ColorRef WhiteColorAlpha(CGFloat alpha) { return NSColor::colorWithWhite(1, alpha); }

ColorRef WhiteColor(CGFloat white, CGFloat alpha) { return NSColor::colorWithWhite(white, alpha); }

}  // namespace QVKit
