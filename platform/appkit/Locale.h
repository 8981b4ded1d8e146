#pragma once
// Locale: a language and region identifier ("en_US", "zh-Hans", "pt-PT"), read by
// ICU. The system region and the system's preferred languages are the user's
// global preferences "AppleLocale" and "AppleLanguages"; without them the
// simulated Mac is set up for "en_US" and "en-US".

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
  // The system region, read afresh.
  static Locale current();
  // The system's preferred languages, most preferred first, read afresh.
  static std::vector<std::string> preferredLanguages();

  const std::string& identifier() const { return identifier_; }
  // "zh" for "zh-Hans" and "zh_CN"; none when the identifier has no language.
  std::optional<std::string> languageCode() const;
  // "US" for "en_US" and "zh-Hans-CN"; none for "en" and "zh-Hans".
  std::optional<std::string> regionCode() const;
  // The identifier in ICU's form ("zh_Hans"), for the formatters.
  std::string icuName() const;

 private:
  std::string identifier_;
};

// What Bundle.preferredLocalizations(from:forPreferences:) answers: the first
// preference with a fitting localization decides, and the fit is exact or by a
// shorter form of the preference ("zh-Hans-CN", then "zh-Hans", then "zh");
// "_" and "-" and letter case do not count. Empty when nothing fits.
std::vector<std::string> preferredLocalizations(const std::vector<std::string>& localizations,
                                                const std::vector<std::string>& preferences);

}  // namespace platform
