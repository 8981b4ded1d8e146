#include "helper/daemon/XPCService.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "Sources/QVKit/Process.h"
#include "helper/AppManager/AppManager.h"
#include "helper/daemon/AdmittedClients.h"
#include "helper/daemon/ControlRestore.h"
#include "helper/daemon/HelperIdentity.h"
#include "platform/appkit/WorkspaceEventMonitor.h"
#include "platform/foundation/FileManager.h"

namespace helper {

namespace {

std::atomic<int> made{0};
// A start request waits for an uninstall under way on another connection: begun in between, the
// control would hold the battery of a helper about to exit.
std::mutex startOrUninstall;

}  // namespace

int XPCService::instancesMade() { return made.load(); }

XPCService::XPCService() { ++made; }

void XPCService::startWithReply(std::function<void()> reply) {
  std::lock_guard lock(startOrUninstall);
  // Once the helper's end has begun the process exits next: control begun now would be left
  // holding the battery.
  if (!ControlRestore::controlStarted()) {
    reply();
    return;
  }
  // The sleep, wake and display events reach the workspace through this monitor; until the control
  // runs nothing listens for them, so its bus connection and thread wait for the first start.
  platform::WorkspaceEventMonitor::startShared(HelperIdentity::machServiceName);
  AppManager& manager = AppManager::shared();
  // Only the main application may steer the control by notification, as only it may connect.
  manager.setSenderCheck([](const QVCFNotificationManager::Sender& sender) {
    return sender && AdmittedClients::includesPoster(sender->pid);
  });
  if (manager.addObservers()) {
    manager.powerControl();
    manager.addTimer();
  }
  reply();
}

void XPCService::uninstallWithReply(std::function<void(bool)> reply) {
  std::lock_guard lock(startOrUninstall);
  // Nothing may hold the battery again once the uninstall has begun. Going with the battery held
  // would leave it so for good: then the helper stays, says so, and the control stays finished
  // until the next start request.
  if (!ControlRestore::finishControl()) {
    reply(false);
    return;
  }
  QVKit::ExecuteCustomCMD(HelperIdentity::launchctlPath, {"bootout", "system", HelperIdentity::machServiceName}, true);
  auto& files = platform::FileManager::defaultManager();
  if (!files.removeItem(HelperIdentity::executablePath) || !files.removeItem(HelperIdentity::jobFilePath)) {
    reply(false);
    return;
  }
  // The connection writes the reply to its socket before the block returns.
  reply(true);
  // The queues still run: static destructors must not race them, so only the output is flushed.
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace helper
