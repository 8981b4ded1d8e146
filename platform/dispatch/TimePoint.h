#pragma once
// Time of the simulated Mac: durations in nanoseconds, moments counted from the start of a Clock.

#include <chrono>
#include <compare>

namespace platform {

using Duration = std::chrono::nanoseconds;

// A moment on a Clock. Arithmetic saturates instead of overflowing, so "never" plus an interval
// stays never and a huge delay cannot wrap into the past.
struct TimePoint {
  Duration sinceStart{};

  static constexpr TimePoint never() { return TimePoint{Duration::max()}; }
  friend constexpr auto operator<=>(const TimePoint&, const TimePoint&) = default;
};

TimePoint operator+(TimePoint time, Duration delta);
Duration operator-(TimePoint later, TimePoint earlier);

// Seconds as the system's code writes them (`Async.after(0.5)`). NaN is zero; values beyond the
// range of Duration saturate.
Duration durationFromSeconds(double seconds);
double secondsFromDuration(Duration duration);
// The same for a count of nanoseconds computed in floating point (scaled clocks).
Duration durationFromNanoseconds(double nanoseconds);

}  // namespace platform
