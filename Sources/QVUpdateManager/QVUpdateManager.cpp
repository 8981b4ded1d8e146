/*
 * Looks for a newer store release or an expired version and leads the user to update. set() stores
 * the configuration and builds the store addresses, and checkAppStoreUpdates() then asks the
 * store, so set() comes first unless a lookup address is assigned by hand. A newer release goes to
 * the policy file when one is configured, else straight to the prompt. setOffline() requests its
 * policy file itself. Fields are shared under mutex_, and each request carries a snapshot, so
 * later changes do not affect a check under way. Windows and alerts are put up on the main queue.
 */
#include "Sources/QVUpdateManager/QVUpdateManager.h"

#include <algorithm>
#include <cctype>

#include "Sources/QVUpdateManager/QVUpdateWindowController.h"
#include "Sources/QVUpdateManager/StoreLookupReply.h"
#include "Sources/QVUpdateManager/UpdateTexts.h"
#include "platform/appkit/Locale.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/storekit/StoreEndpoints.h"

namespace QVUpdateManager {
namespace {

// The user default holding one version string, which silences background prompts for exactly that
// version.
constexpr const char* skipVersionKey = "QVUpdateSkipVersion";

// One log for the process with a mutex of its own; offers are added only while active is set.
struct OfferLog {
  std::mutex mutex;
  bool active = false;
  std::vector<UpdateOffer> offers;
};

OfferLog& offerLog() {
  static OfferLog log;
  return log;
}

// Gives "us" for "US", and an empty string when the locale has no region.
std::string lowercasedRegion() {
  std::string region = platform::Locale::current().regionCode().value_or("");
  // The unsigned char parameter matters: tolower() is undefined for negative char values.
  std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::tolower(c); });
  return region;
}

// A value set, not empty, that forms a URL.
std::optional<platform::URL> usableURL(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return platform::URL::fromString(*text);
}

}  // namespace

QVUpdateManager& QVUpdateManager::shared() {
  // Never deleted, so request callbacks that captured this remain valid while the process exits.
  static auto* manager = new QVUpdateManager();
  return *manager;
}

void QVUpdateManager::set(const std::string& appID, const std::optional<std::string>& forceUpdate,
                          const std::optional<std::string>& expiredDate, bool isSkipEnable) {
  bool testExpiryNow = false;
  {
    std::lock_guard lock(mutex_);
    // The id is stored first because makeStoreUrls() reads it.
    appID_ = appID;
    makeStoreUrls();
    forceUpdateUrl_ = forceUpdate;
    isSkipEnable_ = isSkipEnable;
    // A missing or unreadable date clears the earlier one.
    localExpiredDate_ = parsedExpiry(expiredDate);
    testExpiryNow = !forceUpdate || forceUpdate->empty();
  }
  // With a policy file the local date is tested only when a request fails.
  if (testExpiryNow) checkLocalExpiredDate(snapshot());
}

// Leaves the app id, the store addresses and the skip setting as they were. Without a policy
// address the local date is tested at once; with one, the reply handler takes over.
void QVUpdateManager::setOffline(const std::optional<std::string>& forceUpdate,
                                 const std::optional<std::string>& expiredDate, const std::string& downloadUrl) {
  {
    std::lock_guard lock(mutex_);
    forceUpdateUrl_ = forceUpdate;
    offlineDownloadUrl_ = downloadUrl;
    localExpiredDate_ = parsedExpiry(expiredDate);
  }
  const Configuration configuration = snapshot();
  if (!forceUpdate || forceUpdate->empty()) {
    checkLocalExpiredDate(configuration);
    return;
  }
  auto url = platform::URL::fromString(*forceUpdate);
  if (!url) return;
  auto task = platform::URLSession::shared().dataTask(
      platform::URLRequest{*url}, [this, downloadUrl, configuration](auto data, auto, auto error) {
        handleOfflinePolicyResponse(data, error, downloadUrl, configuration);
      });
  task->resume();
}

void QVUpdateManager::checkAppStoreUpdates(bool background) {
  // Without a lookup address nothing happens, not even in a check the user started.
  auto lookup = usableURL(appUpdateUrl());
  if (!lookup) return;
  const Configuration configuration = snapshot();
  auto task = platform::URLSession::shared().dataTask(
      platform::URLRequest{*lookup}, [this, background, configuration](auto data, auto, auto error) {
        handleStoreLookupResponse(data, error, background, configuration);
      });
  task->resume();
}

QVUpdateManager::Configuration QVUpdateManager::snapshot() const {
  std::lock_guard lock(mutex_);
  // Copied under one lock, so the values belong together. The first three are all optional
  // strings, so swapping them would still compile.
  return {appStoreUrl_, forceUpdateUrl_, offlineDownloadUrl_, isSkipEnable_, localExpiredDate_};
}

// Called with the lock held.
void QVUpdateManager::makeStoreUrls() {
  // An empty id keeps the addresses built earlier.
  if (!appID_ || appID_->empty()) return;
  const auto endpoints = platform::StoreEndpoints::current();
  appStoreUrl_ = endpoints.store.origin() + "/cn/app/id" + *appID_;
  // Id 123 in region "us" gives "/lookup?id=123&country=us&entity=desktopSoftware". The region is
  // read now, so a later change of region waits for the next set().
  appUpdateUrl_ = endpoints.lookup.origin() + "/lookup?id=" + *appID_ + "&country=" + lowercasedRegion() +
                  "&entity=desktopSoftware";
  appIntroduceUrl_ = endpoints.web.origin() + "/cn/app/id" + *appID_;
}

std::optional<platform::Date> QVUpdateManager::parsedExpiry(const std::optional<std::string>& expiredDate) const {
  return expiredDate ? dateWith(*expiredDate) : std::nullopt;
}

std::optional<platform::Date> QVUpdateManager::dateWith(const std::string& text) const {
  platform::DateFormatter formatter;
  // A fixed locale keeps the user's calendar and date settings out of the parsing.
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat("yyyy-MM-dd");
  // The day starts at midnight in Shanghai, whatever the user's zone: "2030-01-01" is 16:00 UTC on
  // 31 December 2029.
  if (auto shanghai = platform::TimeZone::named("Asia/Shanghai")) formatter.setTimeZone(*shanghai);
  return formatter.date(text);
}

// Sorts the store's reply. A failed request falls back to the local expiry date, and a reply that
// is not a JSON object ends the check without any window. For the rest, either a newer version is
// offered or the user is told the running one is the latest.
void QVUpdateManager::handleStoreLookupResponse(const Reply& data, const ReplyError& error, bool background,
                                                const Configuration& configuration) {
  if (!data || error) {
    checkLocalExpiredDate(configuration);
    return;
  }
  const StoreLookupReply reply = readStoreLookupReply(*data);
  if (reply.kind == StoreLookupReply::Kind::notJSON) {
    platform::PrintLine("JSON parsing error: " + reply.jsonError);
    return;
  }
  if (reply.kind == StoreLookupReply::Kind::notAnObject) return;
  const auto running = runningVersion();
  // The order of the tests matters: the version is compared only for a real release, and running
  // is dereferenced only when known.
  if (reply.kind != StoreLookupReply::Kind::release || !running || !isNewer(reply.version, *running)) {
    // Background checks stay silent when there is nothing to offer.
    if (!background) showLatestVersionAlert();
    return;
  }
  const StoreFinding finding{*running, reply.version, reply.releaseNotes, background};
  // The policy is asked before any prompt, as it may decide how the update is presented.
  if (usableURL(configuration.forceUpdateUrl)) {
    requestStorePolicy(finding, configuration);
    return;
  }
  showUpdatePrompt(finding.storeVersion, finding.releaseNotes, background, configuration);
}

void QVUpdateManager::requestStorePolicy(const StoreFinding& finding, const Configuration& configuration) {
  // Tested here because the reply block below dereferences the address.
  if (!configuration.appStoreUrl) return;
  // Dereferenced below without a test: the caller has already found this same snapshot's address
  // usable.
  auto policy = usableURL(configuration.forceUpdateUrl);
  auto task = platform::URLSession::shared().dataTask(
      platform::URLRequest{*policy}, [this, finding, configuration](auto data, auto, auto error) {
        // The reply is handled on the main queue, with everything copied into the block because
        // the callback's arguments end with it.
        platform::DispatchQueue::main()->async([this, data, error, finding, configuration] {
          handleStorePolicyResponse(data, error, *configuration.appStoreUrl, finding, configuration);
        });
      });
  task->resume();
}

void QVUpdateManager::showUpdatePrompt(const std::string& version, const std::string& releaseNotes, bool background,
                                       const Configuration& configuration) {
  // After skipping 2.1, a background check that finds 2.1 stays silent while 2.2 prompts again. A
  // check the user started ignores the skipped version.
  if (background && platform::UserDefaults::standard().string(skipVersionKey) == version) return;
  // Skipping is offered only where it has an effect, in background checks, and only when enabled.
  UpdateOffer offer{version, releaseNotes, background && configuration.isSkipEnable};
  platform::DispatchQueue::main()->async([this, offer] { presentUpdateWindow(offer); });
}

// The window lives on its own from here until the user closes it; the offer is also recorded for
// the tests' recorder.
void QVUpdateManager::presentUpdateWindow(const UpdateOffer& offer) {
  {
    // The inner block releases the log before any window work starts.
    auto& log = offerLog();
    std::lock_guard lock(log.mutex);
    if (log.active) log.offers.push_back(offer);
  }
  auto controller = QVUpdateWindowController::make();
  // Filled in before the window is centred and shown, so it appears with its content.
  controller->configure(offer.version, offer.releaseNotes, offer.showSkipButton);
  const auto& window = controller->window();
  window->center();
  window->makeKeyAndOrderFront(nullptr);
  // A background check can finish while another application is in front.
  platform::NSApplication::shared().activateIgnoringOtherApps(true);
}

void QVUpdateManager::showLatestVersionAlert() {
  platform::DispatchQueue::main()->async([] {
    platform::NSApplication::shared().activateIgnoringOtherApps(true);
    platform::NSAlert alert;
    alert.alertStyle = platform::NSAlertStyle::Warning;
    alert.messageText = localized("Kind tips");
    const auto running = runningVersion();
    // Running 2.0 reads "2.0", a space and the localised text; an unknown version leaves the text
    // alone.
    alert.informativeText = running ? *running + " " + localized("Latest version") : localized("Latest version");
    alert.addButton(localized("Sure"));
    // Blocks this main-queue block until the user answers.
    alert.runModal();
  });
}

// These accessors return copies made under the lock, so a caller's string cannot change while
// another thread assigns. An assigned value reaches checks started afterwards, not those already
// holding a snapshot.
std::optional<std::string> QVUpdateManager::forceUpdateUrl() const {
  std::lock_guard lock(mutex_);
  return forceUpdateUrl_;
}
void QVUpdateManager::setForceUpdateUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  forceUpdateUrl_ = std::move(url);
}
std::optional<std::string> QVUpdateManager::offlineDownloadUrl() const {
  std::lock_guard lock(mutex_);
  return offlineDownloadUrl_;
}
void QVUpdateManager::setOfflineDownloadUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  offlineDownloadUrl_ = std::move(url);
}
std::optional<std::string> QVUpdateManager::appStoreUrl() const {
  std::lock_guard lock(mutex_);
  return appStoreUrl_;
}
void QVUpdateManager::setAppStoreUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  appStoreUrl_ = std::move(url);
}
std::optional<std::string> QVUpdateManager::appUpdateUrl() const {
  std::lock_guard lock(mutex_);
  return appUpdateUrl_;
}
// Replaces the lookup address until the next set() with a non-empty id builds it again.
void QVUpdateManager::setAppUpdateUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  appUpdateUrl_ = std::move(url);
}
std::optional<std::string> QVUpdateManager::appIntroduceUrl() const {
  std::lock_guard lock(mutex_);
  return appIntroduceUrl_;
}
void QVUpdateManager::setAppIntroduceUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  appIntroduceUrl_ = std::move(url);
}

// Starts recording with an empty log. The log is shared, so a second recorder alive at the same
// time would clear the first one's offers, and whichever is destroyed first stops recording for
// both.
QVUpdateManager::PresentedOffers::PresentedOffers() {
  auto& log = offerLog();
  std::lock_guard lock(log.mutex);
  log.active = true;
  log.offers.clear();
}

QVUpdateManager::PresentedOffers::~PresentedOffers() {
  auto& log = offerLog();
  std::lock_guard lock(log.mutex);
  log.active = false;
  log.offers.clear();
}

std::vector<UpdateOffer> QVUpdateManager::PresentedOffers::offers() const {
  auto& log = offerLog();
  std::lock_guard lock(log.mutex);
  // Copied while locked, so the result stays valid after the recorder is gone.
  return log.offers;
}

}  // namespace QVUpdateManager
