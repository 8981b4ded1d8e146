#include "platform/sim/ThermalModel.h"

#include <cmath>

namespace platform::sim {

namespace {

// Seconds for the gap to the target to shrink by a factor e.
constexpr double timeConstant = 600.0;

double targetOf(BatteryMode mode) {
  switch (mode) {
    case BatteryMode::charging:
      return 35.0;
    case BatteryMode::discharging:
      return 32.0;
    case BatteryMode::holding:
      break;
  }
  return ThermalModel::ambient;
}

}  // namespace

ThermalModel::ThermalModel(std::optional<double> pinned) { pin(pinned); }

bool ThermalModel::pin(std::optional<double> celsius) {
  if (celsius && !std::isfinite(*celsius)) return false;
  pinned_ = celsius;
  return true;
}

void ThermalModel::advance(const BatterySegment& segment) {
  double target = targetOf(segment.mode);
  modelled_ = target + (modelled_ - target) * std::exp(-segment.seconds / timeConstant);
}

}  // namespace platform::sim
