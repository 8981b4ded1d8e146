#include "helper/daemon/XPCService.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "Sources/QVKit/Process.h"
#include "helper/AppManager/AppManager.h"
#include "helper/daemon/AdmittedClients.h"
#include "helper/daemon/ControlRestore.h"
#include "helper/daemon/HelperIdentity.h"
#include "platform/foundation/FileManager.h"

namespace helper {

namespace {

std::atomic<int> made{0};

}  // namespace

int XPCService::instancesMade() { return made.load(); }

XPCService::XPCService() { ++made; }

void XPCService::startWithReply(std::function<void()> reply) {
  ControlRestore::controlStarted();
  AppManager& manager = AppManager::shared();
  // Only the main application may steer the control by notification, as only it may connect.
  manager.setSenderCheck([](const QVCFNotificationManager::Sender& sender) {
    return sender && AdmittedClients::includesPoster(sender->pid);
  });
  manager.addObservers();
  manager.powerControl();
  manager.addTimer();
  reply();
}

void XPCService::uninstallWithReply(std::function<void(bool)> reply) {
  // Going with the battery held would leave it so for good: then the helper stays, and says so.
  if (!ControlRestore::restoreBeforeLeaving()) {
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
