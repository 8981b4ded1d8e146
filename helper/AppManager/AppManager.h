#pragma once
// The control loop: after the main application's first start request it listens for the main
// application's distributed notifications, for sleep and wake and for display changes, runs a
// repeating 5-second timer, and on each of these runs one control pass, powerControl(): is the
// main application running, what do the settings say, what are the level, the charging state and
// the temperature, and so which battery control actions run.
//
// Passes come from the XPC connection's queue, the main queue, the workspace centre's delivery and
// the display callback's thread. One control lock keeps them apart: it is held for a whole pass, for
// the delayed above-limit action, for the restore steps (closeSMC(), uninstallPulgIn()) and while
// addObservers() and addTimer() register. The PowerUI lock is only ever taken inside it. The
// removal commands of the former helper run outside it: they block for as long as the shell does.
//
// An above-limit action runs 0.5 seconds after its pass. It is dropped when another pass or a
// restore came after its pass began (a restore beside a stalled pass too), or once the control is
// finished, so that a stale decision can never take the inflow assertion after normal charging was
// restored (nothing would release it again), or after a sleep pass stopped both charging and
// discharging.
//
// finishControl() stops the control (an uninstall): once it has marked the control finished, no
// pass, delayed action or handler touches the charger, since a pass after the restore would hold the
// battery with nobody left to release it. The next addObservers() begins the control again.
// endControl() does the same for good (a terminating signal, after which the process exits): no
// later addObservers() begins it again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"
#include "helper/settings/Config.h"
#include "helper/smc/BatteryControl.h"
#include "helper/smc/SMC.h"
#include "platform/coregraphics/CGDisplayConfiguration.h"
#include "platform/dispatch/DispatchSourceTimer.h"
#include "platform/foundation/Object.h"

namespace helper {

class AppManager : public platform::Object {
 public:
  // Whether an application with the bundle identifier runs.
  using ApplicationCheck = std::function<bool(const std::string& bundleIdentifier)>;
  // Whether the poster of a main-application notification may steer the control.
  using SenderCheck = std::function<bool(const QVCFNotificationManager::Sender& sender)>;

  // What the loop works with; each must outlive the instance.
  struct Dependencies {
    BatteryControl& batteryControl;
    SMC& smc;
    QVCFNotificationManager::QVCFNotificationCenter& notifications;
    ApplicationCheck isApplicationRunning;
  };

  static constexpr double timerInterval = 5.0;  // seconds; the first firing too
  static constexpr double actionDelay = 0.5;    // seconds: the above-limit action, the removal
  static constexpr std::int64_t holdTolerance = 2;
  static constexpr std::int64_t heatReleaseMargin = 2;
  static constexpr std::int64_t temperatureWithoutReading = 30;
  static constexpr std::int64_t trickleLevel = 100;

  // The daemon's instance, on BatteryControl::shared(), SMC::shared(), the shared notification
  // centre and the running applications; created on first use, never released.
  static AppManager& shared();
  // The application checked for on every pass: the helper's own bundle identifier without
  // ".Helper" and then "Helper" ("com.Tolvane.Voltmere").
  static std::string mainApplicationIdentifier();
  // The platform's answer: some process runs a program of that bundle (the one found last is
  // confirmed first, see MainApplicationLookup.h).
  static bool applicationIsRunning(const std::string& bundleIdentifier);

  // Make it in a std::shared_ptr: the observers and delayed work hold it weakly.
  explicit AppManager(Dependencies dependencies);
  // Unregisters everything addObservers() registered and cancels the timer.
  ~AppManager() override;

  // The two distributed notifications, will-sleep, did-wake and the display callback; begins the
  // control again after finishControl(). Called again, the distributed handlers are replaced and
  // the other three are registered once more. After endControl() it registers nothing and is false.
  bool addObservers();
  // Replaces the timer: every 5 seconds on the main queue, one pass.
  void addTimer();
  // One control pass.
  void powerControl();
  // Restores normal charging, then 0.5 seconds later reports success and removes the former helper.
  void uninstallPulgIn();
  // The restore step for the XPC handlers: closeSMC() of the battery control, under the control lock.
  // True once normal charging is restored; until then later passes try again.
  bool closeSMC();
  // The same on a way out, which must not wait behind a stalled pass: after `patience` it restores
  // beside the pass.
  bool closeSMCLeaving(std::chrono::milliseconds patience);
  // Stops the timer, marks the control finished and restores normal charging under the control lock
  // (waiting for a pass in progress no longer than `patience`, then restoring beside it); then drops
  // the observers. Until addObservers() nothing writes the charger any more. True once normal
  // charging is restored.
  bool finishControl(std::chrono::milliseconds patience);
  // finishControl() for good: the helper is ending.
  bool endControl(std::chrono::milliseconds patience);
  bool controlFinished() const;

  // Who may post "NotificationNameUninstallPlugIn" and "NotificationNameNeedRefreshBatteryControl";
  // until a check is set, anyone.
  void setSenderCheck(SenderCheck check);

  // The fields, read under the control lock.
  std::shared_ptr<const Config> config() const;
  bool hotProtectting() const;
  bool isWillSleep() const;
  std::shared_ptr<platform::DispatchSourceTimer> timer() const;
  std::optional<std::int64_t> batteryKeepLevel() const;

 private:
  struct Readings;
  struct Decision;
  struct AboveLimitAction;

  static void displayReconfigured(platform::CGDirectDisplayID display, platform::CGDisplayChangeSummaryFlags flags,
                                  void* userInfo);
  std::weak_ptr<AppManager> weakSelf();
  bool accepts(const QVCFNotificationManager::Sender& sender) const;
  void observeDistributed(const std::string& name, void (AppManager::*operation)());
  void observeWorkspace(const char* name, bool willSleep);
  void passAfterSleepNews(bool willSleep);
  void removeObservers();
  bool stopControl(std::chrono::milliseconds patience);
  bool closeSMCLocked();
  // closeSMCLocked() when `lock` holds the control lock, else the restore beside a stalled pass.
  bool closeSMCWith(const std::unique_lock<std::timed_mutex>& lock);
  void removeFormerHelper();

  // The pass, with the control lock held.
  void powerControlLocked();
  Readings readingsLocked();
  Decision decisionLocked(const Config& config, const Readings& readings);
  bool stopsForSleepLocked(const Decision& decision, const Readings& readings);
  bool protectsFromHeatLocked(const Decision& decision, const Readings& readings);
  void aboveLimitLocked(const Decision& decision, const Readings& readings);
  void atOrBelowLimitLocked(const Decision& decision, const Readings& readings);
  void scheduleAboveLimitAction(AboveLimitAction action);
  void runAboveLimitActionLocked(const AboveLimitAction& action);

  Dependencies dependencies_;
  mutable std::timed_mutex controlLock_;
  // Every pass and every restore: a delayed above-limit action runs only if none came after its
  // pass began. Counted under the lock, and beside a stalled pass by a restore that could not wait.
  std::atomic<std::uint64_t> decisions_{0};
  // Read by passes under the lock; set also by a finish that could not wait for a stalled pass.
  std::atomic<bool> controlFinished_{false};
  // Never cleared: a start request that raced the helper's end must not undo it.
  std::atomic<bool> ending_{false};

  std::shared_ptr<const Config> config_;
  bool hotProtectting_ = false;
  bool isWillSleep_ = false;
  std::shared_ptr<platform::DispatchSourceTimer> timer_;
  std::optional<std::int64_t> batteryKeepLevel_;

  mutable std::mutex senderCheckMutex_;
  SenderCheck senderCheck_;
};

}  // namespace helper
