/*
 * Supplies the rows of the language menu and reads the stored choice back, matching it against the
 * code table and not against these rows. Reading can also write: an unusable stored value is
 * deleted on the way.
 */
#include "Sources/QVLanguage/QVLanguage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/UserDefaults.h"

namespace QVLanguage {

namespace {

// A named array because a string literal cannot be a template argument.
constexpr char moduleName[] = "QVLanguage";

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::ofModule<moduleName>();
}

}  // namespace

std::string QVLanguage::localized(const std::string& key) {
  return platform::ModuleBundle::localizedString(moduleBundle(), key);
}

// The codes here must equal those of languageCode: a row's code is what gets stored, and reading
// compares it with that table.
std::vector<QVLanguageModel> QVLanguage::languages() {
  return {
      {LanguageType::followSystem, "", localized("Follow System")},
      {LanguageType::chineseSimplified, "zh-Hans", "🇨🇳 简体中文"},
      {LanguageType::chineseTraditional, "zh-Hant", "🇭🇰 繁體中文"},
      {LanguageType::english, "en", "🇬🇧 English"},
      {LanguageType::japanese, "ja", "🇯🇵 日本語"},
      {LanguageType::korean, "ko", "🇰🇷 한국어"},
      {LanguageType::french, "fr", "🇫🇷 Français"},
      {LanguageType::spanish, "es", "🇪🇸 Español"},
      {LanguageType::portuguese, "pt-PT", "🇵🇹 Português"},
      {LanguageType::german, "de", "🇩🇪 Deutsch"},
  };
}

LanguageType QVLanguage::currentLanguageType() {
  auto& defaults = platform::UserDefaults::standard();
  auto stored = defaults.array(languagesKey);
  bool wellFormed = stored && !stored->empty();
  // One entry that is not a text spoils the whole array, even behind a good first one.
  if (wellFormed)
    for (const auto& entry : *stored) wellFormed = wellFormed && entry.string();
  if (wellFormed && !stored->front().string()->empty()) {
    // Matched against the codes alone, so that a program without the module's bundle (the
    // helper daemon) can read the choice too.
    const std::string& first = *stored->front().string();
    // Ends when raw reaches 10; "ja" matches at 4. The empty code at 0 cannot match, as the text
    // is not empty here.
    for (std::uint8_t raw = 0; auto type = languageTypeFromRaw(raw); ++raw)
      if (languageCode(*type) == first) return *type;
    // A well-formed but unlisted code, such as "en-GB", stays stored.
    return LanguageType::followSystem;
  }
  defaults.removeObject(languagesKey);
  defaults.synchronize();
  return LanguageType::followSystem;
}

}  // namespace QVLanguage
