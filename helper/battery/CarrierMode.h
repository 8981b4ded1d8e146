#pragma once
// The battery's carrier (shipping) mode settings.

#include <cstdint>

namespace helper {

struct CarrierMode {
  std::int64_t carrierModeLowVoltage = 0;
  std::int64_t carrierModeHighVoltage = 0;
  std::int64_t carrierModeStatus = 0;
};

}  // namespace helper
