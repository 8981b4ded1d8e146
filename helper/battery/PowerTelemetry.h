/*
 * A plain record of signed 64-bit figures that all start at 0, so a figure never filled in looks
 * the same as a real zero.
 */
#pragma once
// The power telemetry of the battery service.

#include <cstdint>

namespace helper {

struct PowerTelemetry {
  std::int64_t wallEnergyEstimate = 0;
  std::int64_t accumulatedSystemPowerIn = 0;
  std::int64_t adapterEfficiencyLossAccumulatorCount = 0;
  std::int64_t accumulatedWallEnergyEstimate = 0;
  // Starts at 0 like the other counts, so check it before dividing a sum by it.
  std::int64_t systemPowerInAccumulatorCount = 0;
  std::int64_t systemEnergyConsumed = 0;
  std::int64_t systemVoltageIn = 0;
  std::int64_t systemPowerIn = 0;
  std::int64_t systemCurrentIn = 0;
  std::int64_t systemLoad = 0;
  std::int64_t accumulatedSystemLoad = 0;
  std::int64_t systemLoadAccumulatorCount = 0;
  std::int64_t accumulatedBatteryPower = 0;
  std::int64_t accumulatedSystemEnergyConsumed = 0;
  std::int64_t powerTelemetryErrorCount = 0;
  std::int64_t adapterEfficiencyLoss = 0;
  std::int64_t accumulatedAdapterEfficiencyLoss = 0;
  std::int64_t batteryPower = 0;
};

}  // namespace helper
