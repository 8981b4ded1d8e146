#include "Sources/QVLanguage/QVLanguage.h"


#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSAlert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/UserDefaults.h"

namespace QVLanguage {

namespace {

constexpr const char* languagesKey = "AppleLanguages";
constexpr const char* moduleName = "QVLanguage";

// Marks this module's code for the bundle lookup.
class BundleFinder {
 public:
  static void marker() {}
};

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::requireOnce<&BundleFinder::marker>(moduleName);
}

void store(LanguageType type) {
  auto& defaults = platform::UserDefaults::standard();
  if (type == LanguageType::followSystem)
    defaults.removeObject(languagesKey);
  else
    defaults.set(languagesKey, platform::Value(platform::Value::Array{platform::Value(languageCode(type))}));
  defaults.synchronize();
}

void promptForRestart(const QVLanguage::Completion& completion) {
  platform::NSAlert alert;
  alert.alertStyle = platform::NSAlertStyle::Warning;
  alert.messageText = QVLanguage::localized("Kind tips");
  alert.informativeText = QVLanguage::localized("Restart app tips");
  alert.addButton(QVLanguage::localized("Restart"));
  alert.addButton(QVLanguage::localized("Cancel"));
  bool restart = alert.runModal() == platform::NSAlertFirstButtonReturn;
  if (completion) completion(restart);
  if (!restart) return;
  if (auto failure = platform::ApplicationLauncher::openNewInstance(platform::Bundle::main()->bundlePath())) {
    platform::PrintLine("重启app失败:" + *failure);
    return;
  }
  platform::ApplicationLauncher::terminateApplication();
}

}  // namespace

std::string QVLanguage::localized(const std::string& key) {
  return platform::ModuleBundle::localizedString(moduleBundle(), key);
}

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
  if (wellFormed)
    for (const auto& entry : *stored) wellFormed = wellFormed && entry.string();
  if (wellFormed && !stored->front().string()->empty()) {
    // Matched against the codes alone, so that a program without the module's bundle (the
    // helper daemon) can read the choice too.
    const std::string& first = *stored->front().string();
    for (std::uint8_t raw = 0; auto type = languageTypeFromRaw(raw); ++raw)
      if (languageCode(*type) == first) return *type;
    return LanguageType::followSystem;
  }
  defaults.removeObject(languagesKey);
  defaults.synchronize();
  return LanguageType::followSystem;
}

void QVLanguage::changeLanguage(const QVLanguageModel& to, LanguageType current, Completion completion) {
  if (to.languageType == current) return;
  auto& defaults = platform::UserDefaults::standard();
  if (to.languageType == LanguageType::followSystem)
    defaults.removeObject(languagesKey);
  else
    defaults.set(languagesKey, platform::Value(platform::Value::Array{platform::Value(to.code)}));
  defaults.synchronize();
  promptForRestart(completion);
}

void QVLanguage::changeLanguage(LanguageType type, bool prompt, Completion completion) {
  store(type);
  if (prompt) promptForRestart(completion);
}

}  // namespace QVLanguage
