/*
 * Maps raw numbers and languages to codes through one table indexed by raw value, so its order
 * must follow the enumerators.
 */
#include "Sources/QVLanguage/LanguageType.h"

#include <array>

namespace QVLanguage {

namespace {

constexpr std::array<const char*, 10> codes = {"", "zh-Hans", "zh-Hant", "en", "ja", "ko", "fr", "es", "pt-PT", "de"};

}  // namespace

std::optional<LanguageType> languageTypeFromRaw(long long raw) {
  // Checked before the cast, which would wrap 256 to 0.
  if (raw < 0 || raw >= static_cast<long long>(codes.size())) return std::nullopt;
  return static_cast<LanguageType>(raw);
}

std::string languageCode(LanguageType type) {
  auto index = rawValue(type);
  return index < codes.size() ? codes[index] : "";
}

}  // namespace QVLanguage
