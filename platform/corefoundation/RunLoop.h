#pragma once
// The main run loop, as far as timers go: it keeps each added timer (and so its target) until the
// timer is invalidated, and runs it on the main queue.

#include <memory>
#include <mutex>
#include <set>

namespace platform {

class Timer;

class RunLoop {
 public:
  static RunLoop& main();
  // The calling thread's run loop. The model has one run loop, the main one, and the callers that
  // schedule on the current run loop are on the main thread.
  static RunLoop& current();

  // A timer already added, or invalidated, is left as it is.
  void add(const std::shared_ptr<Timer>& timer);
  std::size_t timerCount() const;

 private:
  friend class Timer;
  RunLoop() = default;
  void remove(const Timer& timer);

  mutable std::mutex mutex_;
  std::set<std::shared_ptr<Timer>> timers_;
};

}  // namespace platform
