#pragma once
// The steady clock of the machine, run `timeScale` times faster: with a scale of 60 a 5-second timer
// fires every 5/60 real seconds. Its wall time is the system's wall time at the clock's start plus
// the scaled time since.

#include <chrono>

#include "platform/dispatch/Clock.h"

namespace platform {

class RealClock : public Clock {
 public:
  // A scale that is not a finite number above zero is taken as 1.
  explicit RealClock(double timeScale = 1.0);

  TimePoint now() const override;
  double wallTime() const override;
  void waitUntil(TimePoint deadline, WakeSignal& wake, std::optional<RealTime> realLimit) const override;

  double timeScale() const { return timeScale_; }

 private:
  RealTime realTimeOf(TimePoint deadline) const;

  double timeScale_;
  RealTime start_;
  double wallTimeAtStart_;
};

}  // namespace platform
