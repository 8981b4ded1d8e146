#pragma once
// IOKit's power-source calls. A snapshot holds the description of every power source: from the
// attached machine (PowerSourceHost.h) when there is one, else from the host's batteries in
// /sys/class/power_supply (under the simulated Mac's root, so a test can lay out its own). A
// description has the system's keys; the two that matter most are "Current Capacity" (percent) and
// "Is Charging".

#include <optional>

#include "platform/foundation/Value.h"

namespace platform {

inline constexpr const char* kIOPSCurrentCapacityKey = "Current Capacity";
inline constexpr const char* kIOPSMaxCapacityKey = "Max Capacity";
inline constexpr const char* kIOPSIsChargingKey = "Is Charging";
inline constexpr const char* kIOPSIsChargedKey = "Is Charged";
inline constexpr const char* kIOPSIsPresentKey = "Is Present";
inline constexpr const char* kIOPSNameKey = "Name";
inline constexpr const char* kIOPSTypeKey = "Type";
inline constexpr const char* kIOPSTransportTypeKey = "Transport Type";
inline constexpr const char* kIOPSPowerSourceIDKey = "Power Source ID";
inline constexpr const char* kIOPSPowerSourceStateKey = "Power Source State";
inline constexpr const char* kIOPSACPowerValue = "AC Power";
inline constexpr const char* kIOPSBatteryPowerValue = "Battery Power";
inline constexpr const char* kIOPSInternalBatteryType = "InternalBattery";
inline constexpr const char* kIOPSInternalType = "Internal";

// The snapshot; none when the power-management service has nothing to say.
std::optional<Value> IOPSCopyPowerSourcesInfo();
// One handle per power source of the snapshot, in an array; none when `blob` is no snapshot.
std::optional<Value> IOPSCopyPowerSourcesList(const Value& blob);
// The description of one power source of the snapshot (a dictionary); none when the snapshot has no
// such source.
std::optional<Value> IOPSGetPowerSourceDescription(const Value& blob, const Value& powerSource);

// Tests: while this lives, snapshots hold `descriptions` as they are (any values, so that a test can
// hand out a broken one); none makes IOPSCopyPowerSourcesInfo give none. Scopes nest and end in
// reverse order.
class ScopedPowerSources {
 public:
  explicit ScopedPowerSources(std::optional<Value::Array> descriptions);
  ~ScopedPowerSources();
  ScopedPowerSources(const ScopedPowerSources&) = delete;
  ScopedPowerSources& operator=(const ScopedPowerSources&) = delete;
};

// The description the attached machine would give now; none without a machine.
std::optional<Value::Dict> machinePowerSourceDescription();

}  // namespace platform
