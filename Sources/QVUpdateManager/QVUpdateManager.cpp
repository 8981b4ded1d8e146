#include "Sources/QVUpdateManager/QVUpdateManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Sources/QVUpdateManager/UpdateTexts.h"
#include "platform/appkit/Locale.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JSONReader.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/storekit/StoreEndpoints.h"

namespace QVUpdateManager {
namespace {

constexpr const char* skipVersionKey = "QVUpdateSkipVersion";

struct OfferLog {
  std::mutex mutex;
  bool active = false;
  std::vector<UpdateOffer> offers;
};

OfferLog& offerLog() {
  static OfferLog log;
  return log;
}

std::string lowercasedRegion() {
  std::string region = platform::Locale::current().regionCode().value_or("");
  std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::tolower(c); });
  return region;
}

// A value set, not empty, that forms a URL.
std::optional<platform::URL> usableURL(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return platform::URL::fromString(*text);
}

// "resultCount" counts when it is a whole number of any kind but Boolean.
bool hasResults(const platform::Value& reply) {
  const platform::Value* count = reply.find("resultCount");
  if (!count || !count->isNumber() || count->boolean()) return false;
  if (count->unsignedInteger()) return true;  // too large for a signed integer, so at least 1
  if (auto real = count->real()) return *real >= 1 && std::floor(*real) == *real;
  return count->longLongValue() >= 1;
}

// The first result of a reply that lists at least one, when every result is an object.
const platform::Value* firstResult(const platform::Value& reply) {
  const platform::Value* results = reply.find("results");
  if (!results || !results->array() || results->array()->empty()) return nullptr;
  for (const auto& result : *results->array())
    if (!result.dict()) return nullptr;
  return &results->array()->front();
}

const std::string* textAt(const platform::Value& object, const std::string& key) {
  const platform::Value* value = object.find(key);
  return value ? value->string() : nullptr;
}

}  // namespace

QVUpdateManager& QVUpdateManager::shared() {
  static auto* manager = new QVUpdateManager();
  return *manager;
}

void QVUpdateManager::set(const std::string& appID, const std::optional<std::string>& forceUpdate,
                          const std::optional<std::string>& expiredDate, bool isSkipEnable) {
  bool testExpiryNow = false;
  {
    std::lock_guard lock(mutex_);
    appID_ = appID;
    makeStoreUrls();
    forceUpdateUrl_ = forceUpdate;
    isSkipEnable_ = isSkipEnable;
    localExpiredDate_ = parsedExpiry(expiredDate);
    testExpiryNow = !forceUpdate || forceUpdate->empty();
  }
  // With a policy file the local date is tested only when a request fails.
  if (testExpiryNow) checkLocalExpiredDate(snapshot());
}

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
  return {appStoreUrl_, forceUpdateUrl_, offlineDownloadUrl_, isSkipEnable_, localExpiredDate_};
}

// Called with the lock held.
void QVUpdateManager::makeStoreUrls() {
  if (!appID_ || appID_->empty()) return;
  const auto endpoints = platform::StoreEndpoints::current();
  appStoreUrl_ = endpoints.store.origin() + "/cn/app/id" + *appID_;
  appUpdateUrl_ = endpoints.lookup.origin() + "/lookup?id=" + *appID_ + "&country=" + lowercasedRegion() +
                  "&entity=desktopSoftware";
  appIntroduceUrl_ = endpoints.web.origin() + "/cn/app/id" + *appID_;
}

std::optional<platform::Date> QVUpdateManager::parsedExpiry(const std::optional<std::string>& expiredDate) const {
  return expiredDate ? dateWith(*expiredDate) : std::nullopt;
}

std::optional<platform::Date> QVUpdateManager::dateWith(const std::string& text) const {
  platform::DateFormatter formatter;
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat("yyyy-MM-dd");
  if (auto shanghai = platform::TimeZone::named("Asia/Shanghai")) formatter.setTimeZone(*shanghai);
  return formatter.date(text);
}

void QVUpdateManager::handleStoreLookupResponse(const Reply& data, const ReplyError& error, bool background,
                                                const Configuration& configuration) {
  if (!data || error) {
    checkLocalExpiredDate(configuration);
    return;
  }
  auto parsed = platform::JSONReader::readWithoutFragments(std::string_view(
      reinterpret_cast<const char*>(data->data()), data->size()));
  if (auto* failure = std::get_if<platform::JSONReader::Error>(&parsed)) {
    platform::PrintLine("JSON parsing error: " + failure->message);
    return;
  }
  const platform::Value& reply = std::get<platform::Value>(parsed);
  if (!reply.dict()) return;

  const platform::Value* result = hasResults(reply) ? firstResult(reply) : nullptr;
  const std::string* storeVersion = result ? textAt(*result, "version") : nullptr;
  const std::string* releaseNotes = result ? textAt(*result, "releaseNotes") : nullptr;
  const auto running = runningVersion();
  if (!storeVersion || !releaseNotes || !running || !isNewer(*storeVersion, *running)) {
    if (!background) showLatestVersionAlert();
    return;
  }
  const StoreFinding finding{*running, *storeVersion, *releaseNotes, background};
  if (usableURL(configuration.forceUpdateUrl)) {
    requestStorePolicy(finding, configuration);
    return;
  }
  showUpdatePrompt(finding.storeVersion, finding.releaseNotes, background, configuration);
}

void QVUpdateManager::requestStorePolicy(const StoreFinding& finding, const Configuration& configuration) {
  if (!configuration.appStoreUrl) return;
  auto policy = usableURL(configuration.forceUpdateUrl);
  auto task = platform::URLSession::shared().dataTask(
      platform::URLRequest{*policy}, [this, finding, configuration](auto data, auto, auto error) {
        platform::DispatchQueue::main()->async([this, data, error, finding, configuration] {
          handleStorePolicyResponse(data, error, *configuration.appStoreUrl, finding, configuration);
        });
      });
  task->resume();
}

void QVUpdateManager::showUpdatePrompt(const std::string& version, const std::string& releaseNotes, bool background,
                                       const Configuration& configuration) {
  if (background && platform::UserDefaults::standard().string(skipVersionKey) == version) return;
  UpdateOffer offer{version, releaseNotes, background && configuration.isSkipEnable};
  platform::DispatchQueue::main()->async([this, offer] { presentUpdateWindow(offer); });
}

void QVUpdateManager::presentUpdateWindow(const UpdateOffer& offer) {
  {
    auto& log = offerLog();
    std::lock_guard lock(log.mutex);
    if (log.active) log.offers.push_back(offer);
  }
  platform::NSApplication::shared().activateIgnoringOtherApps(true);
}

void QVUpdateManager::showLatestVersionAlert() {
  platform::DispatchQueue::main()->async([] {
    platform::NSApplication::shared().activateIgnoringOtherApps(true);
    platform::NSAlert alert;
    alert.alertStyle = platform::NSAlertStyle::Warning;
    alert.messageText = localized("Kind tips");
    const auto running = runningVersion();
    alert.informativeText = running ? *running + " " + localized("Latest version") : localized("Latest version");
    alert.addButton(localized("Sure"));
    alert.runModal();
  });
}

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
  return log.offers;
}

}  // namespace QVUpdateManager
