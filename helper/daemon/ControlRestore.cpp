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

bool restoreBeforeLeaving() {
  if (!started) return true;
  const auto giveUp = std::chrono::steady_clock::now() + leavingPatience;
  for (;;) {
    if (AppManager::shared().closeSMCLeaving(SMC::callTimeout)) return true;
    if (std::chrono::steady_clock::now() + retryInterval > giveUp) return false;
    std::this_thread::sleep_for(retryInterval);
  }
}

}  // namespace helper::ControlRestore
