#include "platform/iokit/SMCTransport.h"

#include <mutex>

#include "platform/iokit/SocketAppleSMC.h"

namespace platform {

namespace {

std::mutex attachedMutex;
std::shared_ptr<SMCTransport> attached;

}  // namespace

std::shared_ptr<SMCTransport> attachAppleSMC(std::shared_ptr<SMCTransport> transport) {
  std::lock_guard lock(attachedMutex);
  attached.swap(transport);
  return transport;
}

std::shared_ptr<SMCTransport> attachedAppleSMC() {
  {
    std::lock_guard lock(attachedMutex);
    if (attached) return attached;
  }
  // No machine in the process: the one powersim serves, if it runs.
  return SocketAppleSMC::sharedIfServed();
}

}  // namespace platform
