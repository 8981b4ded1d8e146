#pragma once
// The simulated Mac's hardware: a battery with its charger, a temperature, and an SMC with the key
// table of a machine profile. It is the AppleSMC of the process once attached
// (ScopedAttachedMachine.h), and answers the raw 80-byte key record as the real controller does.
//
// Time comes from the Clock: every call first catches up with it, so the level moves by the time
// that has passed and the keys the machine keeps itself ("BRSC", "CHNC", "TB0T", "#KEY") follow
// after every tick and every write. Every open, call and close goes into a journal, and any of them
// can be made to fail. All calls are safe from any thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/iokit/AppleSMC.h"
#include "platform/iokit/PowerSourceHost.h"
#include "platform/iokit/SMCTransport.h"
#include "platform/sim/BatteryModel.h"
#include "platform/sim/MachineProfile.h"
#include "platform/sim/SMCFault.h"
#include "platform/sim/SMCJournalEntry.h"
#include "platform/sim/SMCKeyTable.h"
#include "platform/sim/ThermalModel.h"

namespace platform::sim {

struct MachineOptions {
  MachineProfile profile = MachineProfile::both;
  double level = 50.0;
  bool adapter = true;
  std::optional<double> temperature;  // a number pins it; none lets it follow the model
  BatteryRates rates;
};

class Machine : public SMCTransport, public PowerSourceHost {
 public:
  static constexpr std::size_t journalCapacity = 10000;

  explicit Machine(MachineOptions options = {}, std::shared_ptr<Clock> clock = Clock::shared());

  MachineProfile profile() const { return profile_; }
  // Catches up with the clock now.
  void tick();

  // The battery and the power coming in.
  double level();
  void setLevel(double percent);
  bool adapterConnected();
  void setAdapterConnected(bool connected);
  // Where the "DisableInflow" power assertion acts: while it is held no power flows in from the
  // adapter, and the Mac runs from its battery.
  bool inflowDisabled();
  void setInflowDisabled(bool disabled);
  bool powerFlowsIn();
  bool isCharging();
  double temperature();
  // A number pins the temperature, none lets it follow the model; false for a number that is not
  // finite.
  bool pinTemperature(std::optional<double> celsius);

  // The key table, as the SMC holds it now.
  std::optional<SMCKey> key(std::string_view name);
  std::vector<SMCKey> keys();
  bool addKey(SMCKey key);
  bool removeKey(std::string_view name);
  // Sets a key's bytes from outside the SMC protocol (read-only keys too), as a fact of the machine.
  bool setKeyBytes(std::string_view name, std::span<const std::uint8_t> bytes);

  std::vector<SMCJournalEntry> journal() const;
  void clearJournal();

  void injectFault(SMCFault fault);
  // Makes IOServiceOpen or IOServiceClose return `code` (kIOReturnSuccess: work again).
  void failOpen(IOReturn code);
  void failClose(IOReturn code);
  // Removes every injected fault, those of open and close too.
  void clearFaults();

  // The AppleSMC user client.
  bool isAvailable() const override;
  IOReturn open(io_connect_t connection, std::uint32_t type) override;
  IOReturn call(io_connect_t connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                std::span<std::uint8_t> output, std::size_t& outputSize) override;
  IOReturn close(io_connect_t connection) override;

 private:
  void catchUp();
  ChargerInputs chargerInputs() const;
  bool keySet(std::string_view name) const;
  void refreshDerivedKeys();
  void record(SMCJournalEntry entry);
  const SMCFault* faultFor(const AppleSMC::KeyRecord& request, bool callFault) const;
  std::uint8_t answer(const AppleSMC::KeyRecord& request, AppleSMC::KeyRecord& reply);

  const MachineProfile profile_;
  const std::shared_ptr<Clock> clock_;
  mutable std::mutex mutex_;
  TimePoint lastTick_;
  BatteryModel battery_;
  ThermalModel thermal_;
  SMCKeyTable keys_;
  bool adapter_;
  bool inflowDisabled_ = false;
  std::deque<SMCJournalEntry> journal_;
  std::vector<SMCFault> faults_;
  IOReturn openFault_ = kIOReturnSuccess;
  IOReturn closeFault_ = kIOReturnSuccess;
};

}  // namespace platform::sim
