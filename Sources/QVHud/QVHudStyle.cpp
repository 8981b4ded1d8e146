/*
 * Turns raw numbers into styles and settles automatic against the application's current
 * appearance.
 */
#include "Sources/QVHud/QVHudStyle.h"

#include "platform/appkit/NSApplication.h"

namespace QVHud {

std::optional<QVHudStyle> QVHudStyleFromRawValue(std::uint8_t raw) {
  // The raw values run from 0 to 2 without gaps, so this one comparison rejects every other
  // number.
  if (raw > rawValue(QVHudStyle::light)) return std::nullopt;
  return static_cast<QVHudStyle>(raw);
}

QVHudStyle resolvedStyle(QVHudStyle style) {
  if (style != QVHudStyle::automatic) return style;
  auto match = platform::NSApplication::shared().effectiveAppearance().bestMatchFromAppearancesWithNames(
      {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua});
  // Crossed on purpose: a dark application gets the light HUD.
  return match == platform::NSAppearanceNameDarkAqua ? QVHudStyle::light : QVHudStyle::dark;
}

}  // namespace QVHud
