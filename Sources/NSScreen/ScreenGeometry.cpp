/*
 * Goes from a screen to its display number and from there to the display services. displayID reads
 * the number out of the device description, isBuiltin asks about that number, and builtinScreen
 * tries the screens in turn.
 */
#include "Sources/NSScreen/ScreenGeometry.h"

#include <cmath>
#include <limits>

namespace NSScreen {
namespace {

// Each form is range-checked before the cast, so 4294967296 gives none instead of wrapping to 0. A
// real must be whole: 2.0 gives 2, while 2.5 gives none.
std::optional<std::uint32_t> asDisplayNumber(const platform::Value& number) {
  if (auto whole = number.unsignedInteger(); whole && *whole <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(*whole);
  if (auto whole = number.integer(); whole && *whole >= 0 && *whole <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(*whole);
  if (auto real = number.real(); real && *real >= 0 && *real <= std::numeric_limits<std::uint32_t>::max() &&
                                 std::trunc(*real) == *real)
    return static_cast<std::uint32_t>(*real);
  return std::nullopt;
}

}  // namespace

bool isMain(const platform::NSScreen& screen) {
  auto main = platform::NSScreen::mainScreen();
  // Compares object addresses, not display numbers.
  return main && main.get() == &screen;
}

std::optional<std::uint32_t> displayID(const platform::NSScreen& screen) {
  auto description = screen.deviceDescription();
  auto number = description.find("NSScreenNumber");
  return number == description.end() ? std::nullopt : asDisplayNumber(number->second);
}

bool isBuiltin(const platform::NSScreen& screen) {
  auto id = displayID(screen);
  // A screen without a usable number counts as not built-in.
  return id && platform::CGDisplayIsBuiltin(*id) != 0;
}

platform::NSScreen::Ref builtinScreen() {
  for (const auto& screen : platform::NSScreen::screens())
    if (isBuiltin(*screen)) return screen;
  return nullptr;
}

}  // namespace NSScreen
