#pragma once
// The charger's status.

#include <cstdint>

#include "platform/foundation/Value.h"

namespace helper {

struct ChargerData {
  platform::Bytes chargerStatus;
  std::int64_t vacVoltageLimit = 0;
  std::int64_t notChargingReason = 0;
  std::int64_t chargerID = 0;
  std::int64_t timeChargingThermallyLimi = 0;  // the service's own name, cut so
  std::int64_t chargingVoltage = 0;
  std::int64_t chargerInhibitReason = 0;
  std::int64_t chargingCurrent = 0;
};

}  // namespace helper
