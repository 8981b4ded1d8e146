#pragma once
// What the main application may ask of the helper over its connection.

#include <functional>
#include <memory>

#include "platform/xpc/NSXPCInterface.h"

namespace helper {

class XPCProtocol {
 public:
  virtual ~XPCProtocol() = default;

  // Starts the control loop (observers, one pass, the timer); the reply carries nothing.
  virtual void startWithReply(std::function<void()> reply) = 0;
  // Restores normal charging and removes the helper's files; replies whether both went.
  virtual void uninstallWithReply(std::function<void(bool)> reply) = 0;

  // The interface of the protocol, for the connection's exported (and remote) interface.
  static std::shared_ptr<const platform::NSXPCInterface> interface();
};

}  // namespace helper
