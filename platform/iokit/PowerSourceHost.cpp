/*
 * Casts the attached AppleSMC to its battery side, sharing ownership of the machine.
 */
#include "platform/iokit/PowerSourceHost.h"

#include "platform/iokit/SMCTransport.h"

namespace platform {

std::shared_ptr<PowerSourceHost> attachedPowerSourceHost() {
  return std::dynamic_pointer_cast<PowerSourceHost>(attachedAppleSMC());
}

}  // namespace platform
