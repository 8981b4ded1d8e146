#pragma once
// A clock that moves only when told to, for tests. It starts at zero, with the wall clock at
// 2026-01-01T00:00:00Z unless set; both move together when it is advanced. It never runs backwards.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/dispatch/Clock.h"

namespace platform {

class ManualClock : public Clock {
 public:
  static constexpr double defaultWallTime = 1767225600.0;  // 2026-01-01T00:00:00Z

  TimePoint now() const override;
  double wallTime() const override;
  void waitUntil(TimePoint deadline, WakeSignal& wake, std::optional<RealTime> realLimit) const override;

  // A step that is not positive is ignored.
  void advance(Duration step);
  // A time that is not later than now is ignored.
  void advanceTo(TimePoint time);
  // Sets what wallTime() reads now; it moves on from there. A non-finite value is ignored.
  void setWallTime(double secondsSince1970);

 private:
  void wakeWaiters() const;

  std::atomic<Duration::rep> now_{0};
  std::atomic<double> wallTimeAtZero_{defaultWallTime};
  mutable std::mutex waitersMutex_;
  mutable std::vector<WakeSignal*> waiters_;
};

}  // namespace platform
