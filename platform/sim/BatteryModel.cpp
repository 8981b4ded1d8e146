/*
 * Moves a battery level through time in straight stretches. advance asks mode what the charger
 * does now, rate how fast the level moves and nextBoundary where that may change, then steps to
 * the boundary or to the end of the time, whichever comes first. The band's state is remembered
 * between calls, so even asking for the mode can change it.
 */
#include "platform/sim/BatteryModel.h"

#include <algorithm>
#include <cmath>

namespace platform::sim {

namespace {

constexpr double fastChargeEnd = 80.0;
constexpr double full = 100.0;
constexpr double empty = 0.0;
// Each advance crosses at most a few boundaries (80 %, the stop level, empty); more is a mistake.
constexpr int maxSegments = 8;

}  // namespace

BatteryModel::BatteryModel(double level, BatteryRates rates) : level_(50.0), rates_(rates) { setLevel(level); }

void BatteryModel::setLevel(double percent) {
  if (std::isnan(percent)) return;
  level_ = std::clamp(percent, empty, full);
}

// Between lower and upper the flag keeps its last value. With a band of 75 to 80, a battery at 78
// charges on its way up, but holds once it has reached 80 and until it is down at 75.
void BatteryModel::followBand(const ChargerInputs& inputs) {
  if (!inputs.band) {
    bandHolding_ = false;
  } else if (level_ >= inputs.band->upper) {
    bandHolding_ = true;
  } else if (level_ <= inputs.band->lower) {
    bandHolding_ = false;
  }
}

double BatteryModel::stopLevel(const ChargerInputs& inputs) const {
  double stop = std::min(inputs.cap, full);
  if (inputs.band) stop = std::min(stop, inputs.band->upper);
  return stop;
}

BatteryMode BatteryModel::mode(const ChargerInputs& inputs) {
  followBand(inputs);
  if (!inputs.powerIn) return level_ > empty ? BatteryMode::discharging : BatteryMode::holding;
  if (inputs.inhibited || bandHolding_ || level_ >= stopLevel(inputs)) return BatteryMode::holding;
  return BatteryMode::charging;
}

double BatteryModel::rate(BatteryMode mode) const {
  switch (mode) {
    case BatteryMode::charging:
      return (level_ < fastChargeEnd ? rates_.chargeBelow80 : rates_.chargeAbove80) / 60.0;
    case BatteryMode::discharging:
      return -rates_.discharge / 60.0;
    case BatteryMode::holding:
      break;
  }
  return 0.0;
}

double BatteryModel::nextBoundary(BatteryMode mode, const ChargerInputs& inputs) const {
  if (mode == BatteryMode::discharging) return empty;
  double stop = stopLevel(inputs);
  return level_ < fastChargeEnd ? std::min(fastChargeEnd, stop) : stop;
}

std::vector<BatterySegment> BatteryModel::advance(double seconds, const ChargerInputs& inputs) {
  std::vector<BatterySegment> segments;
  double remaining = std::isfinite(seconds) ? seconds : 0.0;
  for (int count = 0; count < maxSegments && remaining > 0.0; ++count) {
    BatteryMode current = mode(inputs);
    double perSecond = rate(current);
    if (perSecond == 0.0) {
      segments.push_back({remaining, current});
      break;
    }
    double boundary = nextBoundary(current, inputs);
    double toBoundary = (boundary - level_) / perSecond;
    // From 79 % at the default rates, 120 seconds give 60 to reach 80 and then 60 at the slower
    // rate, ending at 80.5.
    if (!(toBoundary < remaining)) {
      setLevel(level_ + perSecond * remaining);
      segments.push_back({remaining, current});
      break;
    }
    // Set exactly, since a rounded sum could stop just short of the boundary and cost another tiny
    // segment.
    level_ = boundary;
    segments.push_back({toBoundary, current});
    remaining -= toBoundary;
  }
  // The last stretch may have ended on a band limit, which no later mode call in the loop has
  // seen.
  followBand(inputs);
  return segments;
}

}  // namespace platform::sim
