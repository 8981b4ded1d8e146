#pragma once
// The actions with which the control loop steers the charger: allow charging, stop charging, set
// the charge-limit keys of newer machines, discharge with the adapter connected (by holding the
// "DisableInflow" power assertion), set the MagSafe light, read the level and charging state, and
// the two brackets: open the SMC (switching the system's smart charging off) and restore normal
// charging (closing the SMC). On newer systems the limit also goes to the system's own managed
// charge limit, through PowerUI and the smart-charging preferences.
//
// The control loop calls these from the XPC connection's queue, the main queue and the display
// callback's thread. Opening and restoring are serialised with each other, and taking or releasing
// the assertion is one step, so that two passes can never hold two assertions between them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "helper/smc/PowerUIClient.h"
#include "helper/smc/SMC.h"
#include "platform/foundation/Value.h"
#include "platform/iokit/IOPMAssertion.h"

namespace helper {

enum class MagsafeLedCode { code1, code3, code4, code6, code7, code25 };

// What setLED(_:) writes to "ACLC" for the code.
std::uint8_t valueOf(MagsafeLedCode code);

struct BatteryLevelAndCharging {
  std::int64_t level = 0;
  bool isCharging = false;
  bool operator==(const BatteryLevelAndCharging&) const = default;
};

class BatteryControl {
 public:
  static constexpr const char* smartChargingDomain = "com.apple.smartcharging.topoffprotection";
  static constexpr const char* smartChargingChangedNotification = "com.apple.smartcharging.defaultschanged";

  // On SMC::shared(); created on first use and never released.
  static BatteryControl& shared();

  explicit BatteryControl(SMC& smc);
  // Restores as closeSMC() does when the SMC is open (leaving isOpen() as it is).
  ~BatteryControl();
  BatteryControl(const BatteryControl&) = delete;
  BatteryControl& operator=(const BatteryControl&) = delete;

  // The control opened the SMC and has not restored since.
  bool isOpen() const { return isOpen_.load(); }
  // The assertion held while discharging.
  std::optional<platform::IOPMAssertionID> inflowAssertionID() const;

  bool openSMC();
  // Restores normal charging and closes the SMC, when the control had opened it. True once it is
  // restored: every restored key the SMC has reads back as written and no assertion is held. Until
  // then the SMC stays open, and the next call tries again.
  bool closeSMC();
  // charging(to:): true when the last write succeeded.
  bool charging(std::int64_t level);
  // set27Limit(level:)
  void set27Limit(std::int64_t level);
  // disableCharging(to:): true when the last write succeeded.
  bool disableCharging(std::int64_t level);
  // discharging(enable:to:): the level is only logged.
  void discharging(bool enable, std::optional<std::int64_t> level);
  BatteryLevelAndCharging getBatteryLevelAndIsCharging();
  void setLED(MagsafeLedCode code);
  // dischargingIntel(enable:)
  void dischargingIntel(bool enable);

  // call(_:arguments:_:): `Result` is bool or std::int64_t (see PowerUIClient.h).
  template <class Result>
  std::optional<Result> call(const std::string& selector, const platform::Value::Dict& arguments = {}) {
    return powerUI_->call<Result>(selector, arguments);
  }
  // True when the system's managed limit is (now) `limit`, 1...100.
  bool applyPreferencesChargeLimit(std::int64_t limit);

  std::mutex& powerUILock() { return powerUI_->powerUILock(); }
  platform::id smartChargeClient() { return powerUI_->smartChargeClient(); }

 private:
  bool restoreCharging();
  bool restoreByte(BatteryKey key, std::int64_t value);
  bool restoreKey(BatteryKey key, const std::vector<std::uint8_t>& bytes, bool written);
  bool writeLimitBand(std::uint8_t limit);
  bool managedLimitIsUpToDate(std::int64_t limit);

  SMC& smc_;
  // Shared with the detached smart-charging request of charging(to:), which may outlive a call.
  const std::shared_ptr<PowerUIClient> powerUI_ = std::make_shared<PowerUIClient>();
  std::mutex openMutex_;
  std::atomic<bool> isOpen_{false};
  mutable std::mutex assertionMutex_;
  std::optional<platform::IOPMAssertionID> inflowAssertionID_;
};

}  // namespace helper
