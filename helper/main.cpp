// The privileged helper: serves the main application's requests on its Mach service and steers
// the charger for it (helper/daemon, helper/AppManager).

#include <memory>

#include "helper/daemon/ClientRequirement.h"
#include "helper/daemon/HelperDelegate.h"
#include "helper/daemon/HelperIdentity.h"
#include "helper/daemon/HelperTermination.h"
#include "platform/dispatch/DispatchMain.h"
#include "platform/xpc/NSXPCListener.h"

int main() {
  // Kept for the life of the process.
  static const auto delegate = std::make_shared<helper::HelperDelegate>();
  static const auto listener = std::make_shared<platform::NSXPCListener>(helper::HelperIdentity::machServiceName);
  // Read while the executable is surely there: the uninstall removes it while the helper runs.
  helper::ClientRequirement::shared();
  helper::HelperTermination::watch();
  listener->setDelegate(delegate);
  listener->resume();
  platform::dispatchMain();
}
