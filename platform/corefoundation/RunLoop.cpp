/*
 * Holds strong references to scheduled timers in a mutex-guarded set; adding a timer arms it on
 * the main queue, and the timer's own invalidation takes it out again.
 */
#include "platform/corefoundation/RunLoop.h"

#include <algorithm>

#include "platform/corefoundation/Timer.h"

namespace platform {

RunLoop& RunLoop::main() {
  static auto* runLoop = new RunLoop();
  return *runLoop;
}

RunLoop& RunLoop::current() { return main(); }

void RunLoop::add(const std::shared_ptr<Timer>& timer) {
  if (!timer || !timer->isValid()) return;
  {
    std::lock_guard lock(mutex_);
    if (!timers_.insert(timer).second) return;
  }
  // Called after the lock is released, so this mutex and the timer's own are not held together.
  timer->scheduleOnMainQueue();
}

std::size_t RunLoop::timerCount() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

void RunLoop::remove(const Timer& timer) {
  std::shared_ptr<Timer> released;  // may be the last reference: let it go outside the lock
  std::lock_guard lock(mutex_);
  auto found = std::find_if(timers_.begin(), timers_.end(), [&](const auto& held) { return held.get() == &timer; });
  if (found == timers_.end()) return;
  released = *found;
  timers_.erase(found);
}

}  // namespace platform
