/*
 * Converts raw values to theme cases and cases to titles, with the English key passed through
 * localize().
 */
#include "Sources/QVTheme/ThemeType.h"

#include "Sources/QVTheme/QVTheme.h"

namespace QVTheme {

std::optional<ThemeType> themeTypeFromRawValue(long rawValue) {
  // The test precedes the cast, so 3 or -1 never becomes a ThemeType without a name.
  if (rawValue < 0 || rawValue > 2) return std::nullopt;
  return static_cast<ThemeType>(rawValue);
}

const char* titleKey(ThemeType type) {
  switch (type) {
    case ThemeType::light: return "Light";
    case ThemeType::dark: return "Dark";
    case ThemeType::automatic: break;
  }
  return "Auto";
}

std::string title(ThemeType type) { return localize(titleKey(type)); }

}  // namespace QVTheme
