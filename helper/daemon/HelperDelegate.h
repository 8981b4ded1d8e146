#pragma once
// The listener's delegate: admits only the main application (ClientRequirement.h), exports the
// helper's protocol to it, and restores normal charging when its connection ends.

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/xpc/NSXPCConnection.h"
#include "platform/xpc/NSXPCListener.h"

namespace helper {

class HelperDelegate : public platform::Object, public platform::NSXPCListenerDelegate {
 public:
  bool listenerShouldAcceptNewConnection(platform::NSXPCListener& listener,
                                         const std::shared_ptr<platform::NSXPCConnection>& newConnection) override;
};

}  // namespace helper
