// The manager's checks, polls, alert and the window's skip and close paths.

#include <chrono>

#include "Sources/QVPermissionManager/PermissionKinds.h"
#include "Sources/QVPermissionManager/PermissionTexts.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/corefoundation/RunLoop.h"
#include "platform/corefoundation/Timer.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/CallCopy.h"

namespace QVPermissionManager {
namespace {

constexpr double pollInterval = 1.0;
constexpr auto showDelay = std::chrono::milliseconds(200);

std::vector<QVPermissionAuthType> kindsOf(const std::vector<QVPermissionModel::Ref>& models) {
  std::vector<QVPermissionAuthType> kinds;
  kinds.reserve(models.size());
  // No model is no permission to ask for, as the window's rows take it.
  for (const auto& model : models) kinds.push_back(model ? model->authType : QVPermissionAuthType::none);
  return kinds;
}

const char* tipsKey(QVPermissionAuthType type) {
  switch (type) {
    case QVPermissionAuthType::accessibility: return "Accessibility Tips";
    case QVPermissionAuthType::fullDiskAccess: return "Full disk access Tips";
    case QVPermissionAuthType::screenCapture: return "ScreenCapture Tips";
    case QVPermissionAuthType::none: break;
  }
  return "";
}

// The host's handlers are called through a copy: one may replace or clear itself while it runs.
void callHostHandler(const QVPermissionManager::Handler& handler) {
  if (handler) platform::callCopy(handler);
}

// A repeating one-second timer on the caller's run loop.
std::shared_ptr<platform::Timer> scheduledPoll(platform::Timer::Block tick) {
  auto timer = platform::Timer::make(pollInterval, true, std::move(tick));
  platform::RunLoop::current().add(timer);
  return timer;
}

}  // namespace

// Probes in order and stops at the first missing permission. A kind without a probe counts as
// granted, and so does an empty list.
bool QVPermissionManager::allGranted(const std::vector<QVPermissionAuthType>& types) const {
  for (QVPermissionAuthType type : types)
    if (!probeAnswer(*this, type).value_or(true)) return false;
  return true;
}

bool QVPermissionManager::allAuthPassed() const { return allGranted(kindsOf(authTypes_)); }

bool QVPermissionManager::checkPermissionAuth(const std::vector<QVPermissionAuthType>& types) const {
  return allGranted(types);
}

// Invalidates before letting go, because the run loop may still hold the timer and would go on
// firing it. Does nothing when no poll is running.
void QVPermissionManager::stopMonitorTimer() {
  if (monitorTimer_) monitorTimer_->invalidate();
  monitorTimer_.reset();
}

// Replaces any running poll. With repeatSeconds 0 or below each tick probes, and the poll ends
// when everything is granted. With repeatSeconds 3 and the count at 0, ticks 1 and 2 only refresh
// an open window, and tick 3 resets the count and does the full check.
void QVPermissionManager::monitorPermissionAuth(std::vector<QVPermissionModel::Ref> models, int repeatSeconds) {
  authTypes_ = models;
  stopMonitorTimer();
  const bool stopWhenDone = repeatSeconds <= 0;
  // Weak, as the manager owns the timer and the timer owns this block; a shared pointer here would
  // keep both alive.
  std::weak_ptr<QVPermissionManager> weak = std::static_pointer_cast<QVPermissionManager>(shared_from_this());
  monitorTimer_ = scheduledPoll([weak, models, repeatSeconds, stopWhenDone](platform::Timer& timer) {
    auto self = weak.lock();
    if (!self) return;
    auto timerRef = std::static_pointer_cast<platform::Timer>(timer.shared_from_this());
    if (stopWhenDone) {
      if (self->allAuthPassed()) {
        timer.invalidate();
        // Dropped before the window closes, because closing runs allAuthPassedHandler, which may
        // start a new poll.
        self->monitorTimer_.reset();
        // Without a window the poll ends quietly: the manager runs allAuthPassedHandler only from
        // closePermissionWindow.
        if (self->permissionWC_) self->closePermissionWindow();
      } else if (self->permissionWC_) {
        self->permissionWC_->permissionVc()->refreshAuthState();
      } else {
        self->delayShowPermissionWindow(models, timerRef, true);
      }
      return;
    }
    if (++self->second_ < repeatSeconds) {
      // If the rows of a window shown by this poll are now all granted, the refresh closes it
      // between checks; the poll itself goes on.
      if (self->permissionWC_) self->permissionWC_->permissionVc()->refreshAuthState();
      return;
    }
    self->second_ = 0;
    if (self->allAuthPassed()) {
      if (self->permissionWC_) self->closePermissionWindow();
    } else if (!self->permissionWC_) {
      self->delayShowPermissionWindow(models, timerRef, false);
    }
  });
}

// The first tick shows the window without probing for a full grant; if every row is granted, the
// second tick's refresh closes it and stops the poll. authTypes_ is left as it was, so
// allAuthPassed still answers for the last monitored list.
void QVPermissionManager::showPermissionAuth(std::vector<QVPermissionModel::Ref> models) {
  stopMonitorTimer();
  std::weak_ptr<QVPermissionManager> weak = std::static_pointer_cast<QVPermissionManager>(shared_from_this());
  monitorTimer_ = scheduledPoll([weak, models](platform::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    if (self->permissionWC_)
      self->permissionWC_->permissionVc()->refreshAuthState();
    else
      self->showPermissionWindow(models, true);
  });
}

void QVPermissionManager::delayShowPermissionWindow(std::vector<QVPermissionModel::Ref> models,
                                                    std::shared_ptr<platform::Timer> timer, bool stopWhenDone) {
  std::weak_ptr<QVPermissionManager> weak = std::static_pointer_cast<QVPermissionManager>(shared_from_this());
  // Compared with monitorTimer_ when the wait ends; held weakly, so the pending block does not
  // keep a stopped timer alive.
  std::weak_ptr<platform::Timer> weakTimer = timer;
  platform::DispatchQueue::main()->asyncAfter(showDelay, [weak, weakTimer, models, stopWhenDone] {
    auto self = weak.lock();
    auto poll = weakTimer.lock();
    // A poll that was replaced or stopped meanwhile shows nothing.
    if (!self || !poll || self->monitorTimer_ != poll || !poll->isValid()) return;
    // The user may have granted the last permission during the 200 ms wait, so the list is probed
    // again before a window appears.
    if (self->allAuthPassed()) {
      if (stopWhenDone) self->stopMonitorTimer();
      if (self->permissionWC_) self->closePermissionWindow();
      return;
    }
    self->showPermissionWindow(models, stopWhenDone);
  });
}

void QVPermissionManager::showPermissionWindow(const std::vector<QVPermissionModel::Ref>& models, bool stopWhenDone) {
  if (permissionWC_) return;
  permissionWC_ = QVPermissionWindowController::make();
  std::weak_ptr<QVPermissionManager> weak = std::static_pointer_cast<QVPermissionManager>(shared_from_this());
  const auto& viewController = permissionWC_->permissionVc();
  viewController->allAuthPassedHandler = [weak, stopWhenDone] {
    auto self = weak.lock();
    if (!self) return;
    if (stopWhenDone) self->stopMonitorTimer();
    self->closePermissionWindow();
  };
  viewController->skipHandler = [weak] {
    if (auto self = weak.lock()) self->skipPermission();
  };
  viewController->quitHandler = [weak] {
    if (auto self = weak.lock()) callHostHandler(self->quitHandler);
  };
  if (stopWhenDone)
    permissionWC_->closeHandler = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->stopMonitorTimer();
      self->permissionWC_.reset();
    };
  viewController->authTypes = models;
  viewController->reloadItems();
  permissionWC_->window()->orderFrontRegardless();
  platform::NSApplication::shared().activateIgnoringOtherApps(true);
}

void QVPermissionManager::closePermissionWindow() {
  // Held here: the window's close handler may let go of the controller while it closes.
  if (auto controller = permissionWC_) controller->close();
  permissionWC_.reset();
  callHostHandler(allAuthPassedHandler);
}

void QVPermissionManager::skipPermission() {
  if (auto controller = permissionWC_) controller->close();
  permissionWC_.reset();
  stopMonitorTimer();
  skipped_ = true;
  callHostHandler(skipHandler);
}

// Runs a modal alert, so the call blocks until the user answers. It returns false even after To
// Authorize: opening the pane grants nothing yet, and the caller has to ask again later.
bool QVPermissionManager::checkPermission(QVPermissionAuthType authType) const {
  const PermissionKind* kind = permissionKind(authType);
  if (!kind || (this->*kind->probe)()) return true;
  auto alert = std::make_shared<platform::NSAlert>();
  alert->alertStyle = platform::NSAlertStyle::Warning;
  alert->messageText = localized("Kind tips");
  alert->informativeText = localizedFormat(tipsKey(authType), appName());
  alert->addButton(localized("To Authorize"));
  alert->addButton(localized("Cancel"));
  if (alert->runModal() == platform::NSAlertFirstButtonReturn && respondsToSelector(kind->openerSelector))
    performSelector(kind->openerSelector);
  return false;
}

}  // namespace QVPermissionManager
