/*
 * Passes restore requests to the control manager, but only once a start has set the flag; before
 * that each request succeeds without creating the manager.
 */
#include "helper/daemon/ControlRestore.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "helper/AppManager/AppManager.h"

namespace helper::ControlRestore {

namespace {

constexpr std::chrono::seconds leavingPatience{2};
constexpr std::chrono::milliseconds retryInterval{100};

std::atomic<bool> started{false};

}  // namespace

void controlStarted() { started = true; }

bool restoreNormalCharging() { return !started || AppManager::shared().closeSMC(); }

bool finishControl() {
  if (!started) return true;
  AppManager& manager = AppManager::shared();
  if (manager.finishControl(SMC::callTimeout)) return true;
  const auto giveUp = std::chrono::steady_clock::now() + leavingPatience;
  // The coming sleep is counted in, so no wait begins that would overrun the deadline: 2 seconds
  // at 100 ms steps gives at most 20 retries after the first try.
  while (std::chrono::steady_clock::now() + retryInterval <= giveUp) {
    std::this_thread::sleep_for(retryInterval);
    if (manager.closeSMCLeaving(SMC::callTimeout)) return true;
  }
  return false;
}

}  // namespace helper::ControlRestore
