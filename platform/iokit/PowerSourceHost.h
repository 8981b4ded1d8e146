#pragma once
// The machine behind the power-source and power-assertion calls, when the process has one attached
// as its AppleSMC (SMCTransport.h): the simulated Mac's battery and charger. Without one, power
// sources come from the host's /sys/class/power_supply and there is no charger to assert against.

#include <memory>

namespace platform {

class PowerSourceHost {
 public:
  virtual ~PowerSourceHost() = default;

  virtual double level() = 0;
  virtual bool adapterConnected() = 0;
  virtual bool isCharging() = 0;
  // The adapter is connected and its inflow is not disabled.
  virtual bool powerFlowsIn() = 0;
  // Where the "DisableInflow" assertion acts.
  virtual void setInflowDisabled(bool disabled) = 0;
};

// The attached AppleSMC, when it is a machine with a battery; null otherwise.
std::shared_ptr<PowerSourceHost> attachedPowerSourceHost();

}  // namespace platform
