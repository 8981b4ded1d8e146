/*
 * Reads locale identifiers through ICU and matches a bundle's localizations to the user's
 * languages. The identifier is kept as given and parsed again on each question, so both spellings,
 * "en_US" and "en-US", work throughout. The system settings come from the global preferences on
 * each call, with American English as the fallback.
 */
#include "platform/appkit/Locale.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cctype>

#include "platform/appkit/GlobalPreference.h"

namespace platform {
namespace {

// Identifiers come as "en_US" or as language tags ("zh-Hans"); ICU reads the tag form.
icu::Locale icuLocale(const std::string& identifier) {
  std::string tag = identifier;
  std::replace(tag.begin(), tag.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  // A tag that ICU rejects becomes the root locale, whose language and region are empty, so
  // languageCode() and regionCode() then give none.
  return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// Gives one spelling for comparison only: "zh_Hans_CN" becomes "zh-hans-cn".
std::string normalized(const std::string& identifier) {
  std::string result = identifier;
  for (char& c : result) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Cuts the last part off the preference until something matches. "zh-Hans-CN" against "en" and
// "zh_Hans" fails at first, then matches as "zh-hans" and returns "zh_Hans" in the caller's
// spelling. Localizations are not shortened, so "zh" does not match "zh-Hans".
std::optional<std::string> fittingLocalization(const std::string& preference,
                                               const std::vector<std::string>& localizations) {
  for (std::string wanted = normalized(preference); !wanted.empty();) {
    for (const auto& localization : localizations)
      if (normalized(localization) == wanted) return localization;
    size_t dash = wanted.rfind('-');
    wanted = dash == std::string::npos ? "" : wanted.substr(0, dash);
  }
  return std::nullopt;
}

}  // namespace

Locale Locale::current() {
  auto identifier = globalPreference("AppleLocale");
  if (identifier && identifier->string() && !identifier->string()->empty()) return Locale(*identifier->string());
  return Locale("en_US");
}

// Entries that are not strings are skipped, and the fallback is used when nothing is left, so the
// result is never empty.
std::vector<std::string> Locale::preferredLanguages() {
  std::vector<std::string> languages;
  if (auto list = globalPreference("AppleLanguages"); list && list->array())
    for (const Value& language : *list->array())
      if (language.string()) languages.push_back(*language.string());
  if (languages.empty()) languages.push_back("en-US");
  return languages;
}

std::optional<std::string> Locale::languageCode() const {
  std::string language = icuLocale(identifier_).getLanguage();
  if (language.empty()) return std::nullopt;
  return language;
}

std::optional<std::string> Locale::regionCode() const {
  std::string region = icuLocale(identifier_).getCountry();
  if (region.empty()) return std::nullopt;
  return region;
}

std::string Locale::icuName() const { return icuLocale(identifier_).getName(); }

std::vector<std::string> preferredLocalizations(const std::vector<std::string>& localizations,
                                                const std::vector<std::string>& preferences) {
  // The user's order outranks the bundle's: a later preference is tried only when no form of the
  // earlier one fits.
  for (const auto& preference : preferences)
    if (auto fit = fittingLocalization(preference, localizations)) return {*fit};
  return {};
}

}  // namespace platform
