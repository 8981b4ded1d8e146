/*
 * A plain record without behaviour, whose defaults describe a source that is present and not
 * charging, with a capacity of 0 out of 100.
 */
#pragma once
// The values of one power source, as a user interface would show them.

#include <cstdint>
#include <optional>
#include <string>

namespace helper {

struct PowerSourceInfo {
  bool isCharging = false;
  bool isCharged = false;
  std::int64_t currentCapacity = 0;
  std::int64_t maxCapacity = 100;
  std::int64_t designCycleCount = 1000;
  std::string powerSourceState;
  // Empty means that no value is known, which a plain 0 could not express; check before reading.
  std::optional<std::int64_t> timeToFullCharge;
  std::optional<std::int64_t> timeToEmpty;
  std::string name;
  std::string transportType;
  std::string batteryHealth;
  std::string hardwareSerialNumber;
  std::optional<std::int64_t> current;
  std::string batteryHealthCondition;
  bool lpmActive = false;
  std::string type;
  std::int64_t powerSourceId = 0;
  bool optimizedBatteryChargingEngaged = false;
  bool batteryProvidesTimeRemaining = true;
  bool isPresent = true;
};

}  // namespace helper
