#pragma once
// The update checker of the main application, in two editions: the store edition asks the
// application store's lookup service for the newest version and offers it (after the update-policy
// file, when one is configured); the direct-download edition enforces the policy file at once.
// Both may carry a local expiry date. Replies are evaluated on the loading queue of the shared
// URLSession; every window and alert is made on the main queue.
//
// The application configures the manager on the main thread while replies are evaluated on the
// loading queue, so each request works from a snapshot of the configuration taken when it starts.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/network/URLSession.h"

namespace QVUpdateManager {

// What the update window shows for one newer store version.
struct UpdateOffer {
  std::string version;
  std::string releaseNotes;
  bool showSkipButton = false;
  bool operator==(const UpdateOffer&) const = default;
};

class QVUpdateManager {
 public:
  static QVUpdateManager& shared();

  // The store edition. `forceUpdate` is the policy file's address, `expiredDate` a "yyyy-MM-dd" text.
  void set(const std::string& appID, const std::optional<std::string>& forceUpdate,
           const std::optional<std::string>& expiredDate, bool isSkipEnable);
  // The direct-download edition; enforces its policy (or the local expiry date) at once.
  void setOffline(const std::optional<std::string>& forceUpdate, const std::optional<std::string>& expiredDate,
                  const std::string& downloadUrl);
  // Asks the store; returns at once. `background` is true for an automatic check.
  void checkAppStoreUpdates(bool background);

  std::optional<std::string> forceUpdateUrl() const;
  void setForceUpdateUrl(std::optional<std::string> url);
  std::optional<std::string> offlineDownloadUrl() const;
  void setOfflineDownloadUrl(std::optional<std::string> url);
  std::optional<std::string> appStoreUrl() const;
  void setAppStoreUrl(std::optional<std::string> url);
  std::optional<std::string> appUpdateUrl() const;
  void setAppUpdateUrl(std::optional<std::string> url);
  // The application's page on the store's web site: built and readable, read by nothing here.
  std::optional<std::string> appIntroduceUrl() const;
  void setAppIntroduceUrl(std::optional<std::string> url);

  // A "yyyy-MM-dd" text as the start of that day in Asia/Shanghai; none when it does not match.
  std::optional<platform::Date> dateWith(const std::string& text) const;

  // Each schedules its alert on the main queue and returns at once; the alert offers the address
  // and then ends the application.
  void showForceUpdateAlert(const std::string& downloadUrl);
  void showDateExpiredAlert(const std::string& downloadUrl);
  void showOSVersionExpiredAlert(const std::string& downloadUrl);

  // Tests: while it lives, the offers the manager presents are recorded.
  class PresentedOffers {
   public:
    PresentedOffers();
    ~PresentedOffers();
    PresentedOffers(const PresentedOffers&) = delete;
    PresentedOffers& operator=(const PresentedOffers&) = delete;
    std::vector<UpdateOffer> offers() const;
  };

 private:
  // What one request needs of the configuration, copied when it starts.
  struct Configuration {
    std::optional<std::string> appStoreUrl;
    std::optional<std::string> forceUpdateUrl;
    std::optional<std::string> offlineDownloadUrl;
    bool isSkipEnable = false;
    std::optional<platform::Date> localExpiredDate;
  };
  // The store version found newer, with what the policy evaluation needs of the check.
  struct StoreFinding {
    std::string runningVersion;
    std::string storeVersion;
    std::string releaseNotes;
    bool background = false;
  };
  using Reply = std::optional<platform::Bytes>;
  using ReplyError = std::optional<platform::URLError>;

  QVUpdateManager() = default;

  Configuration snapshot() const;
  void makeStoreUrls();
  std::optional<platform::Date> parsedExpiry(const std::optional<std::string>& expiredDate) const;

  void handleStoreLookupResponse(const Reply& data, const ReplyError& error, bool background,
                                 const Configuration& configuration);
  void requestStorePolicy(const StoreFinding& finding, const Configuration& configuration);
  void showUpdatePrompt(const std::string& version, const std::string& releaseNotes, bool background,
                        const Configuration& configuration);
  // The one place the update window is made and shown (on the main queue).
  void presentUpdateWindow(const UpdateOffer& offer);
  void showLatestVersionAlert();

  void checkLocalExpiredDate(const Configuration& configuration);
  void handleStorePolicyResponse(const Reply& data, const ReplyError& error, const std::string& storeUrl,
                                 const StoreFinding& finding, const Configuration& configuration);
  void handleOfflinePolicyResponse(const Reply& data, const ReplyError& error, const std::string& downloadUrl,
                                   const Configuration& configuration);

  mutable std::mutex mutex_;
  std::optional<std::string> appID_;
  bool isSkipEnable_ = false;
  std::optional<std::string> forceUpdateUrl_;
  std::optional<std::string> offlineDownloadUrl_;
  std::optional<platform::Date> localExpiredDate_;
  std::optional<std::string> appStoreUrl_;
  std::optional<std::string> appUpdateUrl_;
  std::optional<std::string> appIntroduceUrl_;
};

}  // namespace QVUpdateManager
