/*
 * Sets up each new connection in a fixed order: check the peer, attach the interface, object and
 * handlers, resume, then record it as admitted. When the connection is invalidated, its handler
 * makes one attempt to restore charging.
 */
#include "helper/daemon/HelperDelegate.h"

#include "helper/daemon/AdmittedClients.h"
#include "helper/daemon/ClientRequirement.h"
#include "helper/daemon/ControlRestore.h"
#include "helper/daemon/HelperLog.h"
#include "helper/daemon/XPCProtocol.h"
#include "helper/daemon/XPCService.h"

namespace helper {

bool HelperDelegate::listenerShouldAcceptNewConnection(platform::NSXPCListener&,
                                                       const std::shared_ptr<platform::NSXPCConnection>& newConnection) {
  // A refused client learns nothing and leaves no trace.
  if (!ClientRequirement::shared().admits(newConnection->auditToken())) return false;
  newConnection->setExportedInterface(XPCProtocol::interface());
  newConnection->setExportedObject(std::make_shared<XPCService>());
  newConnection->setInterruptionHandler([] { HelperLog::write(QVKit::__QVLogStyle::failure, __LINE__, "XPC 临时中断"); });
  newConnection->setInvalidationHandler([] {
    HelperLog::write(QVKit::__QVLogStyle::failure, __LINE__, "XPC 断联");
    ControlRestore::restoreNormalCharging();
  });
  // Everything above must be in place first, because requests can arrive as soon as the connection
  // is resumed.
  newConnection->resume();
  AdmittedClients::add(newConnection);
  return true;
}

}  // namespace helper
