#pragma once
// A point in time as Foundation keeps it: seconds since the reference date,
// 2001-01-01 00:00:00 UTC.

#include <chrono>
#include <compare>

namespace platform {

struct Date {
  // Seconds from 1970-01-01 to the reference date.
  static constexpr double unixTimeOfReferenceDate = 978307200.0;

  double timeIntervalSinceReferenceDate = 0;

  static Date fromUnixTime(double seconds) { return Date{seconds - unixTimeOfReferenceDate}; }
  double unixTime() const { return timeIntervalSinceReferenceDate + unixTimeOfReferenceDate; }

  // The system's wall clock, not the simulated Mac's Clock: a date is calendar time.
  static Date now() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixTime(std::chrono::duration<double>(sinceEpoch).count());
  }

  friend auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace platform
