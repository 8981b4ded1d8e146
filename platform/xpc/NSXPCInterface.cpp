/*
 * Holds a protocol's method table and finds an entry by comparing selectors exactly.
 */
#include "platform/xpc/NSXPCInterface.h"

#include <algorithm>

namespace platform {

NSXPCInterface::NSXPCInterface(std::string protocolName, std::vector<Method> methods)
    : protocolName_(std::move(protocolName)), methods_(std::move(methods)) {}

std::shared_ptr<const NSXPCInterface> NSXPCInterface::interfaceWithProtocol(std::string protocolName,
                                                                            std::vector<Method> methods) {
  return std::make_shared<const NSXPCInterface>(std::move(protocolName), std::move(methods));
}

const NSXPCInterface::Method* NSXPCInterface::methodForSelector(const std::string& selector) const {
  auto found =
      std::find_if(methods_.begin(), methods_.end(), [&](const Method& method) { return method.selector == selector; });
  // The pointer leads into methods_, so it must not outlive this interface. If two entries share a
  // selector, the one listed first is found.
  return found == methods_.end() ? nullptr : &*found;
}

}  // namespace platform
