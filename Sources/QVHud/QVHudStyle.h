#pragma once
// QVHudStyle: how a HUD is coloured. Automatic contrasts with the application: a light HUD when
// the application looks dark, a dark one otherwise.

#include <cstdint>
#include <optional>

namespace QVHud {

enum class QVHudStyle : std::uint8_t { automatic = 0, dark = 1, light = 2 };

constexpr std::uint8_t rawValue(QVHudStyle style) { return static_cast<std::uint8_t>(style); }
// None for a value that is no style.
std::optional<QVHudStyle> QVHudStyleFromRawValue(std::uint8_t raw);

// Dark and light resolve to themselves; automatic to light when the shared application's
// appearance best matches dark aqua, else to dark.
QVHudStyle resolvedStyle(QVHudStyle style);

}  // namespace QVHud
