#pragma once
// The battery's temperature: it drifts towards a level that depends on what the battery is doing
// (warmer while charging), or it is pinned to a given value.

#include <optional>

#include "platform/sim/BatteryModel.h"

namespace platform::sim {

class ThermalModel {
 public:
  static constexpr double ambient = 30.0;

  explicit ThermalModel(std::optional<double> pinned = std::nullopt);

  double temperature() const { return pinned_.value_or(modelled_); }
  // A number pins the temperature; none lets it follow the model again. Not a finite number: false,
  // and nothing changes.
  bool pin(std::optional<double> celsius);
  void advance(const BatterySegment& segment);

 private:
  double modelled_ = ambient;
  std::optional<double> pinned_;
};

}  // namespace platform::sim
