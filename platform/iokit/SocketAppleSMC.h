#pragma once
// The simulated Mac that powersim serves, reached through its sockets (SimulatedMachineSockets.h):
// the AppleSMC of this process, and the battery and charger behind the power-source and assertion
// calls. It is what answers when no machine is attached inside the process and the SMC socket
// exists; a powersim that has gone answers like a service that is not there.

#include <memory>
#include <optional>

#include "platform/iokit/PowerSourceHost.h"
#include "platform/iokit/SMCTransport.h"

namespace platform {

class SocketAppleSMC final : public SMCTransport, public PowerSourceHost {
 public:
  // The process's one instance while the SMC socket exists under the root; null otherwise. It is
  // kept once made, so that assertions made against it stay with it.
  static std::shared_ptr<SocketAppleSMC> sharedIfServed();

  SocketAppleSMC();
  ~SocketAppleSMC() override;

  bool isAvailable() const override;
  IOReturn open(io_connect_t connection, std::uint32_t type) override;
  IOReturn call(io_connect_t connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                std::span<std::uint8_t> output, std::size_t& outputSize) override;
  IOReturn close(io_connect_t connection) override;

  double level() override;
  bool adapterConnected() override;
  bool isCharging() override;
  bool powerFlowsIn() override;
  void setInflowDisabled(bool disabled) override;

 private:
  struct Connections;
  struct PowerState;

  // The battery and charger now; none when powersim cannot be reached.
  std::optional<PowerState> powerState();

  std::unique_ptr<Connections> connections_;
};

}  // namespace platform
