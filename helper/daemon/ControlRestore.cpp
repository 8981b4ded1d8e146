#include "helper/daemon/ControlRestore.h"

#include <atomic>

#include "helper/AppManager/AppManager.h"

namespace helper::ControlRestore {

namespace {

std::atomic<bool> started{false};

}  // namespace

void controlStarted() { started = true; }

void restoreNormalCharging() {
  if (started) AppManager::shared().closeSMC();
}

void finishControl() {
  if (started) AppManager::shared().finishControl();
}

}  // namespace helper::ControlRestore
