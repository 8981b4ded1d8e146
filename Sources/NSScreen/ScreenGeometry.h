#pragma once
// A screen's full frame in parts, whether it is the main or the built-in screen, its display number
// and the built-in screen among all.

#include <cstdint>
#include <optional>

#include "platform/appkit/NSScreen.h"

namespace NSScreen {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;

class ScreenGeometry {
 public:
  explicit ScreenGeometry(const platform::NSScreen& screen) : screen_(screen) {}

  CGFloat x() const { return screen_.frame().origin.x; }
  CGFloat y() const { return screen_.frame().origin.y; }
  CGFloat width() const { return screen_.frame().size.width; }
  CGFloat height() const { return screen_.frame().size.height; }
  CGSize size() const { return screen_.frame().size; }
  CGPoint origin() const { return screen_.frame().origin; }
  CGPoint center() const { return {centerX(), centerY()}; }
  CGFloat centerX() const { return x() + width() * 0.5; }
  CGFloat centerY() const { return y() + height() * 0.5; }
  CGFloat maxX() const { return x() + width(); }
  CGFloat maxY() const { return y() + height(); }

 private:
  const platform::NSScreen& screen_;
};

// False without a main screen; otherwise whether it is this one.
bool isMain(const platform::NSScreen& screen);
// "NSScreenNumber" of the device description when it converts to an unsigned 32-bit integer.
std::optional<std::uint32_t> displayID(const platform::NSScreen& screen);
bool isBuiltin(const platform::NSScreen& screen);
// The first screen, in the system's order, whose number is a built-in display; none otherwise.
platform::NSScreen::Ref builtinScreen();

}  // namespace NSScreen
