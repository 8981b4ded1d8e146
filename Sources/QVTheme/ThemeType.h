#pragma once
// The application's appearance choice, with integer raw values.

#include <optional>
#include <string>

namespace QVTheme {

enum class ThemeType : int { automatic = 0, light = 1, dark = 2 };

// 0, 1 and 2; none for any other value.
std::optional<ThemeType> themeTypeFromRawValue(long rawValue);
// The English key of the case's title: "Auto", "Light" or "Dark".
const char* titleKey(ThemeType type);
// The localised title from the module's bundle.
std::string title(ThemeType type);

}  // namespace QVTheme
