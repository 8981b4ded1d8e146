/*
 * Supplies a fake machine whose power state tests set through plain fields, plus a scope object
 * that attaches it for the length of a test. The code under test reads the state through the
 * PowerSourceHost methods and switches the inflow through setInflowDisabled, so a test can both
 * arrange and observe it.
 */
#pragma once
// A machine with a battery and nothing else, attached as the process's AppleSMC for a test.

#include <memory>

#include "platform/iokit/PowerSourceHost.h"
#include "platform/iokit/SMCTransport.h"

namespace platform::testing {

class FakeMachine : public SMCTransport, public PowerSourceHost {
 public:
  // The SMC side stays unavailable, so matching finds no service and only the battery side
  // matters.
  bool isAvailable() const override { return false; }
  IOReturn open(io_connect_t, std::uint32_t) override { return kIOReturnNoDevice; }
  IOReturn call(io_connect_t, std::uint32_t, std::span<const std::uint8_t>, std::span<std::uint8_t>,
                std::size_t&) override {
    return kIOReturnNoDevice;
  }
  IOReturn close(io_connect_t) override { return kIOReturnNoDevice; }

  double level() override { return batteryLevel; }
  bool adapterConnected() override { return adapter; }
  // A battery at 100 is not charging even while power flows in.
  bool isCharging() override { return powerFlowsIn() && batteryLevel < 100; }
  bool powerFlowsIn() override { return adapter && !inflowDisabled; }
  void setInflowDisabled(bool disabled) override { inflowDisabled = disabled; }

  double batteryLevel = 50.4;
  bool adapter = true;
  bool inflowDisabled = false;
};

// Puts the earlier transport back on destruction, so nested scopes must end in reverse order.
// Copying is barred because a second destructor would restore it twice.
class ScopedFakeMachine {
 public:
  ScopedFakeMachine() : previous_(attachAppleSMC(machine_)) {}
  ~ScopedFakeMachine() { attachAppleSMC(previous_); }
  ScopedFakeMachine(const ScopedFakeMachine&) = delete;
  ScopedFakeMachine& operator=(const ScopedFakeMachine&) = delete;

  FakeMachine& operator*() const { return *machine_; }
  FakeMachine* operator->() const { return machine_.get(); }
  const std::shared_ptr<FakeMachine>& shared() const { return machine_; }

 private:
  // Must stay declared before previous_, whose initializer already attaches this machine.
  std::shared_ptr<FakeMachine> machine_ = std::make_shared<FakeMachine>();
  std::shared_ptr<SMCTransport> previous_;
};

}  // namespace platform::testing
