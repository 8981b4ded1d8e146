#pragma once
// The look of the main application's status item; the helper only carries it.

#include <cstdint>
#include <optional>

namespace helper {

enum class StatusItemStyle : std::int64_t {
  style0 = 0,
  style1 = 1,
  style2 = 2,
  style3 = 3,
  style100 = 100,
};

constexpr std::int64_t rawValue(StatusItemStyle style) { return static_cast<std::int64_t>(style); }

// None for anything but 0, 1, 2, 3 and 100.
constexpr std::optional<StatusItemStyle> statusItemStyleFromRaw(std::int64_t raw) {
  if ((raw >= 0 && raw <= 3) || raw == 100) return static_cast<StatusItemStyle>(raw);
  return std::nullopt;
}

}  // namespace helper
