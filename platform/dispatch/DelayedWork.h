#pragma once
// Internal to platform/dispatch: a place where delayed blocks wait for their deadline on one clock
// before they go to their queue. The main queue keeps its own (its pump runs them in deadline order);
// the other queues share one thread per installed clock.

#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"

namespace platform {

class DispatchQueue;

class DelayedWork {
 public:
  virtual ~DelayedWork() = default;

  virtual const std::shared_ptr<Clock>& clock() const = 0;
  // Runs `block` on `queue` once the clock has reached `deadline`; blocks with the same deadline run
  // in the order submitted. Dropped once this delayed work has shut down.
  virtual void submitAt(TimePoint deadline, const std::shared_ptr<DispatchQueue>& queue,
                        std::function<void()> block) = 0;
};

}  // namespace platform
