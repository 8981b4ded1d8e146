/*
 * Multiplies elapsed steady time by the scale to get the clock's time, and divides by it to turn a
 * deadline back into real time for waiting. The system's wall time is read once, at construction,
 * so later changes to the system clock do not show in wallTime().
 */
#include "platform/dispatch/RealClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using std::chrono::steady_clock;

// Long waits go in steps so that far deadlines ("never") need no out-of-range real time.
constexpr Duration longestSingleWait = std::chrono::hours(1);

double validScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

double systemWallTime() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

RealClock::RealClock(double timeScale)
    : timeScale_(validScale(timeScale)), start_(steady_clock::now()), wallTimeAtStart_(systemWallTime()) {}

TimePoint RealClock::now() const {
  const auto elapsed = std::chrono::duration_cast<Duration>(steady_clock::now() - start_);
  return TimePoint{durationFromNanoseconds(static_cast<double>(elapsed.count()) * timeScale_)};
}

double RealClock::wallTime() const { return wallTimeAtStart_ + secondsFromDuration(now().sinceStart); }

RealTime RealClock::realTimeOf(TimePoint deadline) const {
  // At scale 2 a deadline of 5 ns becomes 3 ns: rounding down to 2 would end the wait at clock
  // time 4, just short of it.
  const double wanted = std::ceil(static_cast<double>(deadline.sinceStart.count()) / timeScale_);
  const auto latest = std::chrono::duration_cast<Duration>(steady_clock::now() - start_) + longestSingleWait;
  // A deadline further off than one hour is cut to that, and the loop in waitUntil() takes the
  // next step.
  const double bounded = std::clamp(wanted, 0.0, static_cast<double>(latest.count()));
  return start_ + std::chrono::duration_cast<steady_clock::duration>(durationFromNanoseconds(bounded));
}

void RealClock::waitUntil(TimePoint deadline, WakeSignal& wake, std::optional<RealTime> realLimit) const {
  const auto reached = [&] { return now() >= deadline; };
  while (!reached()) {
    const RealTime stepEnd = realLimit ? std::min(realTimeOf(deadline), *realLimit) : realTimeOf(deadline);
    // True means a signal came, which ends the wait even before the deadline; after a timeout the
    // loop checks the time again.
    if (wake.wait(reached, stepEnd)) return;
    if (realLimit && steady_clock::now() >= *realLimit) return;
  }
}

}  // namespace platform
