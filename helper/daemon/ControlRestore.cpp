#include "helper/daemon/ControlRestore.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "helper/AppManager/AppManager.h"

namespace helper::ControlRestore {

namespace {

constexpr std::chrono::seconds leavingPatience{2};
constexpr std::chrono::milliseconds retryInterval{100};

// Which came first of the first start and the end: a start after the end must not begin the control.
std::mutex stageMutex;
bool started = false;
bool ending = false;

bool wasStarted() {
  std::lock_guard lock(stageMutex);
  return started;
}

// `stop` marks the control and restores once; then the restore is tried again beside a stalled pass.
bool restoreLeaving(bool (AppManager::*stop)(std::chrono::milliseconds)) {
  AppManager& manager = AppManager::shared();
  if ((manager.*stop)(SMC::callTimeout)) return true;
  const auto giveUp = std::chrono::steady_clock::now() + leavingPatience;
  while (std::chrono::steady_clock::now() + retryInterval <= giveUp) {
    std::this_thread::sleep_for(retryInterval);
    if (manager.closeSMCLeaving(SMC::callTimeout)) return true;
  }
  return false;
}

}  // namespace

bool controlStarted() {
  std::lock_guard lock(stageMutex);
  if (ending) return false;
  started = true;
  return true;
}

bool restoreNormalCharging() { return !wasStarted() || AppManager::shared().closeSMC(); }

bool finishControl() { return !wasStarted() || restoreLeaving(&AppManager::finishControl); }

bool endControl() {
  {
    std::lock_guard lock(stageMutex);
    ending = true;
    if (!started) return true;
  }
  // A start request between the two steps finds the control loop ending.
  return restoreLeaving(&AppManager::endControl);
}

}  // namespace helper::ControlRestore
