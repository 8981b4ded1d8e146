#pragma once
// What the control does when the system announces sleep, as the settings file stores it.

#include <cstdint>
#include <optional>

namespace helper {

enum class SystemSleepChargeStrategy : std::int64_t {
  stopOnSleep = 0,      // stop charging and discharging, nothing else
  keepControlling = 1,  // the control pass runs as when awake
};

constexpr std::int64_t rawValue(SystemSleepChargeStrategy strategy) { return static_cast<std::int64_t>(strategy); }

// None for anything but 0 and 1.
constexpr std::optional<SystemSleepChargeStrategy> systemSleepChargeStrategyFromRaw(std::int64_t raw) {
  if (raw == 0 || raw == 1) return static_cast<SystemSleepChargeStrategy>(raw);
  return std::nullopt;
}

}  // namespace helper
