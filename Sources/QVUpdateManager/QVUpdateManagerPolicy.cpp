// The update-policy file's rules for both editions, the local expiry test and the three alerts
// that end the application.
#include "Sources/QVUpdateManager/QVUpdateManager.h"
#include "Sources/QVUpdateManager/QVUpdateXMLModel.h"
#include "Sources/QVUpdateManager/UpdateTexts.h"
#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/URL.h"

namespace QVUpdateManager {
namespace {

enum class PolicyAlert { forceUpdate, dateExpired, systemExpired };

// The rules both editions share, in their order: a minimum version above the running one, an
// expiry date that has come, a system at or past the expired version.
std::optional<PolicyAlert> sharedRules(const QVUpdateXMLModel& model, const std::optional<std::string>& running,
                                       const QVUpdateManager& manager) {
  if (isSet(model.MiniVersion) && running && isNewer(*model.MiniVersion, *running)) return PolicyAlert::forceUpdate;
  if (isSet(model.ExpiredDate)) {
    auto date = manager.dateWith(*model.ExpiredDate);
    if (date && hasPassed(*date)) return PolicyAlert::dateExpired;
  }
  if (isSet(model.ExpiredOSVersion) && !isNewer(*model.ExpiredOSVersion, systemVersionText()))
    return PolicyAlert::systemExpired;
  return std::nullopt;
}

void showAlert(QVUpdateManager& manager, PolicyAlert alert, const std::string& address) {
  switch (alert) {
    case PolicyAlert::forceUpdate:
      return manager.showForceUpdateAlert(address);
    case PolicyAlert::dateExpired:
      return manager.showDateExpiredAlert(address);
    case PolicyAlert::systemExpired:
      return manager.showOSVersionExpiredAlert(address);
  }
}

struct AlertTexts {
  const char* informativeKey;
  // The translation is a format that takes the application's name.
  bool namesApplication;
  const char* firstButtonKey;
};

// On the main queue: the alert offers the address, opens it when the first button is chosen, and
// then ends the application whatever the answer. A translation used as a format is filled by our
// own substitution, never by a printf-family call.
void runPolicyAlert(AlertTexts texts, std::string downloadUrl) {
  platform::DispatchQueue::main()->async([texts, downloadUrl = std::move(downloadUrl)] {
    platform::NSApplication::shared().activateIgnoringOtherApps(true);
    platform::NSAlert alert;
    alert.alertStyle = platform::NSAlertStyle::Warning;
    alert.messageText = localized("Kind tips");
    const std::string informative = localized(texts.informativeKey);
    alert.informativeText =
        texts.namesApplication ? platform::fillingObjectPlaceholders(informative, {appName()}) : informative;
    alert.addButton(localized(texts.firstButtonKey));
    alert.addButton(localized("Quit"));
    if (alert.runModal() == platform::NSAlertFirstButtonReturn) {
      if (auto url = platform::URL::fromString(downloadUrl)) platform::NSWorkspace::shared().openURL(*url);
    }
    platform::ApplicationLauncher::terminateApplication();
  });
}

}  // namespace

void QVUpdateManager::checkLocalExpiredDate(const Configuration& configuration) {
  if (!configuration.localExpiredDate || !hasPassed(*configuration.localExpiredDate)) return;
  auto address = configuration.appStoreUrl ? configuration.appStoreUrl : configuration.offlineDownloadUrl;
  if (address) showDateExpiredAlert(*address);
}

void QVUpdateManager::handleStorePolicyResponse(const Reply& data, const ReplyError& error, const std::string& storeUrl,
                                                const StoreFinding& finding, const Configuration& configuration) {
  if (!data || error) {
    checkLocalExpiredDate(configuration);
    return;
  }
  auto model = parseUpdateXML(*data);
  if (!model || !bundleIdentifierMatches(*model, applicationIdentifier())) {
    showUpdatePrompt(finding.storeVersion, finding.releaseNotes, finding.background, configuration);
    return;
  }
  auto alert = model->ForceUpdateToTheLatest == true ? PolicyAlert::forceUpdate
                                                     : sharedRules(*model, finding.runningVersion, *this);
  if (alert) {
    showAlert(*this, *alert, storeUrl);
    return;
  }
  showUpdatePrompt(finding.storeVersion, finding.releaseNotes, finding.background, configuration);
}

void QVUpdateManager::handleOfflinePolicyResponse(const Reply& data, const ReplyError& error,
                                                  const std::string& downloadUrl, const Configuration& configuration) {
  if (!data || error) {
    checkLocalExpiredDate(configuration);
    return;
  }
  // The direct-download edition does not know ForceUpdateToTheLatest.
  auto model = parseUpdateXML(*data);
  if (!model || !bundleIdentifierMatches(*model, applicationIdentifier())) return;
  if (auto alert = sharedRules(*model, runningVersion(), *this)) showAlert(*this, *alert, downloadUrl);
}

void QVUpdateManager::showForceUpdateAlert(const std::string& downloadUrl) {
  runPolicyAlert(AlertTexts{"Force Update Tips", false, "Click to update"}, downloadUrl);
}

void QVUpdateManager::showDateExpiredAlert(const std::string& downloadUrl) {
  runPolicyAlert(AlertTexts{"Expire Tips", true, "Click to download"}, downloadUrl);
}

void QVUpdateManager::showOSVersionExpiredAlert(const std::string& downloadUrl) {
  runPolicyAlert(AlertTexts{"OS Expire Tips", true, "Click to update"}, downloadUrl);
}

}  // namespace QVUpdateManager
