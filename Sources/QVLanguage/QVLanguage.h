#pragma once
// The application's own language choice, kept in the standard user defaults under "AppleLanguages"
// (read by the platform at launch), with a prompt that offers to relaunch so that it takes effect.

#include <functional>
#include <string>
#include <vector>

#include "Sources/QVLanguage/LanguageType.h"

namespace QVLanguage {

struct QVLanguageModel {
  LanguageType languageType = LanguageType::followSystem;
  std::string code;
  std::string title;
};

class QVLanguage {
 public:
  // Called with true when the user chose "Restart" in the prompt, false otherwise.
  using Completion = std::function<void(bool)>;
  static constexpr const char* languagesKey = "AppleLanguages";

  QVLanguage() = delete;

  // The ten rows, in order; the first title is the module's localized "Follow System".
  static std::vector<QVLanguageModel> languages();
  // The first "AppleLanguages" entry matched exactly against the codes; a missing, empty or
  // malformed value is removed and reads as followSystem.
  static LanguageType currentLanguageType();
  static std::string code(LanguageType type) { return languageCode(type); }

  // Stores the row's choice (nothing when it is already current) and prompts for the relaunch.
  static void changeLanguage(const QVLanguageModel& to, LanguageType current, Completion completion = nullptr);
  // Stores the choice; prompts only when asked to.
  static void changeLanguage(LanguageType type, bool prompt, Completion completion = nullptr);
  static void changeLanguage(LanguageType type) { changeLanguage(type, false); }

  // The module's localized text for `key` (the key itself when the bundle lacks it).
  static std::string localized(const std::string& key);
};

}  // namespace QVLanguage
