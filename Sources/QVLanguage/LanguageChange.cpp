// Changing the language choice, with the prompt that offers the relaunch. Kept apart from reading
// the choice, so that a program that only reads it (the helper daemon) links no alert and none of
// the drawing behind it.

#include "Sources/QVLanguage/QVLanguage.h"

#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSAlert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UserDefaults.h"

namespace QVLanguage {

namespace {

void store(LanguageType type) {
  auto& defaults = platform::UserDefaults::standard();
  if (type == LanguageType::followSystem)
    defaults.removeObject(QVLanguage::languagesKey);
  else
    defaults.set(QVLanguage::languagesKey, platform::Value(platform::Value::Array{platform::Value(languageCode(type))}));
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

void QVLanguage::changeLanguage(const QVLanguageModel& to, LanguageType current, Completion completion) {
  if (to.languageType == current) return;
  auto& defaults = platform::UserDefaults::standard();
  if (to.languageType == LanguageType::followSystem)
    defaults.removeObject(QVLanguage::languagesKey);
  else
    defaults.set(QVLanguage::languagesKey, platform::Value(platform::Value::Array{platform::Value(to.code)}));
  defaults.synchronize();
  promptForRestart(completion);
}

void QVLanguage::changeLanguage(LanguageType type, bool prompt, Completion completion) {
  store(type);
  if (prompt) promptForRestart(completion);
}

}  // namespace QVLanguage
