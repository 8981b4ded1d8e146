#pragma once
// The application languages the user can choose; 0 follows the system.

#include <cstdint>
#include <optional>
#include <string>

namespace QVLanguage {

enum class LanguageType : std::uint8_t {
  followSystem = 0,
  chineseSimplified = 1,
  chineseTraditional = 2,
  english = 3,
  japanese = 4,
  korean = 5,
  french = 6,
  spanish = 7,
  portuguese = 8,
  german = 9,
};

inline std::uint8_t rawValue(LanguageType type) { return static_cast<std::uint8_t>(type); }
// None for 10 or more (and anything negative).
std::optional<LanguageType> languageTypeFromRaw(long long raw);
// "zh-Hans", "en", ...; empty for followSystem.
std::string languageCode(LanguageType type);

}  // namespace QVLanguage
