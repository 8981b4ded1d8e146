#pragma once
// The battery's level over time and what the charger does with it. Rates are a real laptop's, in
// percent per simulated minute: fast charging below 80 %, slower above, a slow drain while no power
// flows in.

#include <optional>
#include <vector>

namespace platform::sim {

struct BatteryRates {
  double chargeBelow80 = 1.0;
  double chargeAbove80 = 0.5;
  double discharge = 0.5;
};

// The charge-limit band of newer machines: charging stops at `upper` and starts again once the level
// has fallen to `lower`.
struct ChargeBand {
  double upper = 100.0;
  double lower = 100.0;
};

// What the charger is told by the SMC keys and the power state.
struct ChargerInputs {
  bool powerIn = true;     // the adapter is connected and its inflow is not disabled
  bool inhibited = false;  // a charge-inhibit key is set
  double cap = 100.0;      // the charge-level cap
  std::optional<ChargeBand> band;
};

// holding: on power, not charging.
enum class BatteryMode { charging, holding, discharging };

struct BatterySegment {
  double seconds = 0.0;
  BatteryMode mode = BatteryMode::holding;
};

class BatteryModel {
 public:
  BatteryModel(double level, BatteryRates rates);

  double level() const { return level_; }
  // Held to 0...100; a level that is not a number is ignored.
  void setLevel(double percent);

  BatteryMode mode(const ChargerInputs& inputs);
  // Moves the level on by `seconds` and returns the stretches of time by mode, in order.
  std::vector<BatterySegment> advance(double seconds, const ChargerInputs& inputs);

 private:
  void followBand(const ChargerInputs& inputs);
  double stopLevel(const ChargerInputs& inputs) const;
  // Percent per second while in `mode` at the current level (negative while discharging).
  double rate(BatteryMode mode) const;
  // The level at which the current mode's rate or mode may change next.
  double nextBoundary(BatteryMode mode, const ChargerInputs& inputs) const;

  double level_;
  BatteryRates rates_;
  bool bandHolding_ = false;
};

}  // namespace platform::sim
