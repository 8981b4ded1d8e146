#pragma once
// FOR TESTS ONLY. While it lives, the process's dispatch runs on a fresh ManualClock:
// Clock::shared() is that clock, DispatchQueue::main() is a fresh main queue that only this test's pump
// runs, and delayed work and timers on every queue wait for the manual clock. Serial and global queues
// still run their blocks on worker threads, so their delayed work runs asynchronously once the clock
// has passed its deadline (wait for it with a future, not by sleeping).
//
// On destruction the previous clock and main queue come back, and work still pending on the manual
// main queue or for the manual clock is dropped without running. Scopes nest and must end in reverse
// order.

#include <cstddef>
#include <memory>

#include "platform/dispatch/ManualClock.h"

namespace platform {

class DispatchContext;

class ScopedManualDispatch {
 public:
  ScopedManualDispatch();
  ~ScopedManualDispatch();
  ScopedManualDispatch(const ScopedManualDispatch&) = delete;
  ScopedManualDispatch& operator=(const ScopedManualDispatch&) = delete;

  ManualClock& clock() const { return *clock_; }
  // Advances the clock by `duration`, stopping at each main-queue deadline on the way, so every
  // delayed block and timer of the main queue runs in deadline order and reads its own deadline from
  // the clock. Returns how many main-queue blocks ran.
  std::size_t advanceAndRun(Duration duration);
  // Runs the main queue until nothing is ready now; returns how many blocks ran.
  std::size_t runUntilIdle();

 private:
  const std::shared_ptr<ManualClock> clock_;
  const std::shared_ptr<DispatchContext> context_;
  const std::shared_ptr<DispatchContext> previous_;
};

}  // namespace platform
