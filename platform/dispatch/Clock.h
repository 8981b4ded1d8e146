#pragma once
// All time of the simulated Mac comes from a Clock: the main queue, delayed work, timer sources,
// run-loop timers, animations and the machine model. The process uses a real clock running at the
// simulated Mac's time scale; tests install a manual clock (see ScopedManualDispatch).

#include <memory>
#include <optional>
#include <string_view>

#include "platform/dispatch/TimePoint.h"
#include "platform/dispatch/WakeSignal.h"

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;

  virtual TimePoint now() const = 0;
  // Seconds since 1970 (UNIX time) on the simulated Mac's wall clock.
  virtual double wallTime() const = 0;

  // For the queue machinery: blocks the calling thread until `deadline` has passed on this clock,
  // `wake` is signalled, or the real time `realLimit` (if any) has passed. A manual clock's deadline
  // passes only when the clock is advanced past it.
  virtual void waitUntil(TimePoint deadline, WakeSignal& wake, std::optional<RealTime> realLimit) const = 0;

  // The process's clock: a RealClock at timeScaleFromEnvironment(), or the manual clock a test has
  // installed.
  static std::shared_ptr<Clock> shared();
};

// How many times faster than real time the simulated Mac runs: QV_PLATFORM_TIME_SCALE, read once.
double timeScaleFromEnvironment();
// The rule behind it: a finite number above zero, written in full; anything else (unset, empty, junk,
// zero, negative, inf, nan) is 1.
double parseTimeScale(std::string_view text);

}  // namespace platform
