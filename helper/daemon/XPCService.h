#pragma once
// The object each accepted connection exports: the main application's two requests.

#include "helper/daemon/XPCProtocol.h"
#include "platform/foundation/Object.h"

namespace helper {

class XPCService : public platform::Object, public XPCProtocol {
 public:
  // How many have been made in this process (tests of the connection check).
  static int instancesMade();

  XPCService();

  void startWithReply(std::function<void()> reply) override;
  void uninstallWithReply(std::function<void(bool)> reply) override;
};

}  // namespace helper
