#pragma once
// For the ICU wrappers' sources only: a locale identifier ("en_US_POSIX", "zh-Hans", "de_DE")
// as an ICU locale; one ICU cannot read is the root locale.

#include <unicode/locid.h>

#include <algorithm>
#include <string>

namespace platform {

inline icu::Locale icuLocaleNamed(const std::string& identifier) {
  if (identifier.find('-') == std::string::npos) {
    icu::Locale locale(identifier.c_str());
    return locale.isBogus() ? icu::Locale::getRoot() : locale;
  }
  std::string tag = identifier;
  std::replace(tag.begin(), tag.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

}  // namespace platform
