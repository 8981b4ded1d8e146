#pragma once
// What the control does once the level is above the limit, as the settings file stores it.

#include <cstdint>
#include <optional>

namespace helper {

enum class ExceedLimitActionType : std::int64_t {
  discharge = 0,  // discharge down to the limit
  keep = 1,       // hold the level reached
};

constexpr std::int64_t rawValue(ExceedLimitActionType type) { return static_cast<std::int64_t>(type); }

// None for anything but 0 and 1.
constexpr std::optional<ExceedLimitActionType> exceedLimitActionTypeFromRaw(std::int64_t raw) {
  if (raw == 0 || raw == 1) return static_cast<ExceedLimitActionType>(raw);
  return std::nullopt;
}

}  // namespace helper
