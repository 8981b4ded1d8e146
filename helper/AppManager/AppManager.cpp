#include "helper/AppManager/AppManager.h"

#include <utility>

#include "Sources/Async/Async.h"
#include "Sources/NSObject/Notifications.h"
#include "Sources/NSString/Shell.h"
#include "Sources/NSString/Text.h"
#include "Sources/QVKit/BundleValues.h"
#include "Sources/QVKit/Process.h"
#include "helper/AppManager/AppManagerLog.h"
#include "helper/AppManager/MainApplicationLookup.h"
#include "helper/settings/NotificationNames.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Root.h"

namespace helper {

namespace {

using Style = QVKit::__QVLogStyle;

constexpr const char* timerLine = "--------------- 定时器 触发更新 --------------";
constexpr const char* formerApplication = "/Library/Application Support/Quorrin/Battery/Ostrapod.app";
constexpr const char* formerJobFile = "/Library/LaunchDaemons/cn.quorrin.Ostrapod.plist";

// Under the simulated Mac's root, as every fixed path is (a shell word: the root may hold spaces).
std::string shellWordFor(const char* macPath) { return NSString::shellFilePath(platform::Root::map(macPath)); }

std::string removeFormerApplication() { return "rm -rf " + shellWordFor(formerApplication); }

std::string removeFormerDaemon() {
  const std::string jobFile = shellWordFor(formerJobFile);
  return "launchctl unload " + jobFile + " && rm -f " + jobFile;
}


}  // namespace

AppManager& AppManager::shared() {
  // Made on first use and kept for the life of the process.
  static auto* const manager = new std::shared_ptr<AppManager>(std::make_shared<AppManager>(
      Dependencies{BatteryControl::shared(), SMC::shared(), QVCFNotificationManager::QVCFNotificationCenter::shared(),
                   &AppManager::applicationIsRunning}));
  return **manager;
}

std::string AppManager::mainApplicationIdentifier() {
  return NSString::removingOccurrences(NSString::removingOccurrences(QVKit::Bundle_Id(), ".Helper"), "Helper");
}

bool AppManager::applicationIsRunning(const std::string& bundleIdentifier) {
  static auto* const lookup = new MainApplicationLookup;  // asked from any thread until the process ends
  return lookup->isRunning(bundleIdentifier);
}

AppManager::AppManager(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

AppManager::~AppManager() {
  removeObservers();
  if (timer_) timer_->cancel();
  timer_ = nullptr;
}

// Outside the control lock: removing the display callback waits for one running on another thread
// (so that none runs on a gone instance), and that one may be waiting for the lock.
void AppManager::removeObservers() {
  dependencies_.notifications.removeObserver(*this);
  NSObject::removeAllWorkspaceNotifications(*this);
  platform::CGDisplayRemoveReconfigurationCallback(&AppManager::displayReconfigured, this);
}

std::weak_ptr<AppManager> AppManager::weakSelf() { return std::static_pointer_cast<AppManager>(shared_from_this()); }

bool AppManager::addObservers() {
  std::lock_guard lock(controlLock_);
  if (ending_) return false;
  controlFinished_ = false;
  observeDistributed(NotificationNameUninstallPlugIn(), &AppManager::uninstallPulgIn);
  observeDistributed(NotificationNameNeedRefreshBatteryControl(), &AppManager::powerControl);
  observeWorkspace(platform::NSWorkspaceWillSleepNotification, true);
  observeWorkspace(platform::NSWorkspaceDidWakeNotification, false);
  platform::CGDisplayRegisterReconfigurationCallback(&AppManager::displayReconfigured, this);
  return true;
}

void AppManager::observeDistributed(const std::string& name, void (AppManager::*operation)()) {
  dependencies_.notifications.addObserver(
      shared_from_this(), name,
      [weak = weakSelf(), operation](const QVCFNotificationManager::UserInfo&,
                                     const QVCFNotificationManager::Sender& sender) {
        auto self = weak.lock();
        if (self && self->accepts(sender)) (self.get()->*operation)();
      });
}

void AppManager::observeWorkspace(const char* name, bool willSleep) {
  NSObject::addWorkspaceNotification(*this, name, platform::Value(),
                                     [weak = weakSelf(), willSleep](const platform::Notification&) {
                                       if (auto self = weak.lock()) self->passAfterSleepNews(willSleep);
                                     });
}

// The news and the pass that follows it are one step: a wake cannot slip in between.
void AppManager::passAfterSleepNews(bool willSleep) {
  std::lock_guard lock(controlLock_);
  isWillSleep_ = willSleep;
  powerControlLocked();
}

void AppManager::displayReconfigured(platform::CGDirectDisplayID, platform::CGDisplayChangeSummaryFlags,
                                     void* userInfo) {
  if (userInfo) static_cast<AppManager*>(userInfo)->powerControl();
}

bool AppManager::accepts(const QVCFNotificationManager::Sender& sender) const {
  std::lock_guard lock(senderCheckMutex_);
  return !senderCheck_ || senderCheck_(sender);
}

void AppManager::setSenderCheck(SenderCheck check) {
  std::lock_guard lock(senderCheckMutex_);
  senderCheck_ = std::move(check);
}

void AppManager::addTimer() {
  std::lock_guard lock(controlLock_);
  if (timer_) timer_->cancel();
  timer_ = nullptr;
  auto timer = platform::DispatchSource::makeTimerSource(platform::DispatchQueue::main());
  const auto interval = platform::durationFromSeconds(timerInterval);
  timer->schedule(interval, interval, platform::Duration::zero());
  timer->setEventHandler([weak = weakSelf()] {
    auto self = weak.lock();
    if (!self) return;
    AppManagerLog::write(Style::flag, "addTimer()", __LINE__, timerLine);
    self->powerControl();
  });
  timer_ = timer;
  timer->resume();
}

void AppManager::powerControl() {
  std::lock_guard lock(controlLock_);
  powerControlLocked();
}

bool AppManager::closeSMC() {
  std::lock_guard lock(controlLock_);
  return closeSMCLocked();
}

bool AppManager::finishControl(std::chrono::milliseconds patience) {
  controlFinished_ = true;
  return stopControl(patience);
}

bool AppManager::endControl(std::chrono::milliseconds patience) {
  // Marked before the lock is tried: an addObservers() waiting behind a stalled pass sees it.
  ending_ = true;
  return stopControl(patience);
}

// Passes look at the marks under the lock; a pass stalled on the SMC sees them once it is done.
bool AppManager::stopControl(std::chrono::milliseconds patience) {
  bool restored = false;
  {
    std::unique_lock lock(controlLock_, patience);
    if (lock.owns_lock()) {
      if (timer_) timer_->cancel();
      timer_ = nullptr;
    }
    restored = closeSMCWith(lock);
  }
  removeObservers();
  return restored;
}

bool AppManager::controlFinished() const { return controlFinished_ || ending_; }

bool AppManager::closeSMCLeaving(std::chrono::milliseconds patience) {
  std::unique_lock lock(controlLock_, patience);
  return closeSMCWith(lock);
}

bool AppManager::closeSMCWith(const std::unique_lock<std::timed_mutex>& lock) {
  if (lock.owns_lock()) return closeSMCLocked();
  // The stalled pass's delayed action must not act on what it decided before this restore.
  ++decisions_;
  // The battery control keeps its own opening and closing apart from the stalled pass.
  return dependencies_.batteryControl.closeSMC();
}

bool AppManager::closeSMCLocked() {
  ++decisions_;
  return dependencies_.batteryControl.closeSMC();
}

void AppManager::uninstallPulgIn() {
  {
    std::lock_guard lock(controlLock_);
    // A delivery that was under way when the control finished.
    if (controlFinished()) return;
    closeSMCLocked();
  }
  Async::after(actionDelay, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->removeFormerHelper();
  });
}

// Outside the control lock: the shell commands block until they end, and passes need not wait.
void AppManager::removeFormerHelper() {
  dependencies_.notifications.postCFNotification(NotificationNameUninstallPlugInSuccessfully(), std::nullopt);
  if (QVKit::ExecuteCMD(removeFormerApplication(), std::nullopt, true))
    AppManagerLog::write(Style::Default, "uninstallPulgIn()", __LINE__, "删除 Ostrapod.app 成功");
  QVKit::ExecuteCMD(removeFormerDaemon(), std::nullopt, true);
}

std::shared_ptr<const Config> AppManager::config() const {
  std::lock_guard lock(controlLock_);
  return config_;
}

bool AppManager::hotProtectting() const {
  std::lock_guard lock(controlLock_);
  return hotProtectting_;
}

bool AppManager::isWillSleep() const {
  std::lock_guard lock(controlLock_);
  return isWillSleep_;
}

std::shared_ptr<platform::DispatchSourceTimer> AppManager::timer() const {
  std::lock_guard lock(controlLock_);
  return timer_;
}

std::optional<std::int64_t> AppManager::batteryKeepLevel() const {
  std::lock_guard lock(controlLock_);
  return batteryKeepLevel_;
}

}  // namespace helper
