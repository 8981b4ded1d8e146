/*
 * Ties each selector name to its C++ method in one interface object, built on first use and shared
 * by all connections.
 */
#include "helper/daemon/XPCProtocol.h"

namespace helper {

std::shared_ptr<const platform::NSXPCInterface> XPCProtocol::interface() {
  static const auto shared = platform::NSXPCInterface::interfaceWithProtocol(
      "XPCProtocol", {platform::NSXPCInterface::method("startWithReply:", &XPCProtocol::startWithReply),
                      platform::NSXPCInterface::method("uninstallWithReply:", &XPCProtocol::uninstallWithReply)});
  return shared;
}

}  // namespace helper
