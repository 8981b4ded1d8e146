#pragma once
// How this process reaches the AppleSMC service. The IOKit calls (IOKitLib.h) are the same whoever
// answers them: a simulated machine inside the process (tests, or a program hosting the model) or,
// when none is attached, the machine served by powersim (SocketAppleSMC.h). Whatever answers gets
// the raw 80-byte key record.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/iokit/IOKitTypes.h"
#include "platform/iokit/IOReturn.h"

namespace platform {

class SMCTransport {
 public:
  virtual ~SMCTransport() = default;

  // False: there is no AppleSMC service to match (a machine without an SMC).
  virtual bool isAvailable() const = 0;
  // IOServiceOpen for `connection`, the handle IOKit hands out for it.
  virtual IOReturn open(io_connect_t connection, std::uint32_t type) = 0;
  // IOConnectCallStructMethod: `output` is the caller's buffer; `outputSize` is set to what was
  // written.
  virtual IOReturn call(io_connect_t connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                        std::span<std::uint8_t> output, std::size_t& outputSize) = 0;
  // IOServiceClose; the handle is gone afterwards whatever this returns.
  virtual IOReturn close(io_connect_t connection) = 0;
};

// Makes `transport` the process's AppleSMC (null: none) and returns the one it replaces. Without
// one, the AppleSMC is powersim's while its socket exists, and otherwise there is no AppleSMC
// service for IOServiceGetMatchingServices to find.
std::shared_ptr<SMCTransport> attachAppleSMC(std::shared_ptr<SMCTransport> transport);
std::shared_ptr<SMCTransport> attachedAppleSMC();

}  // namespace platform
