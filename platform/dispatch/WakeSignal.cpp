#include "platform/dispatch/WakeSignal.h"

namespace platform {

void WakeSignal::signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void WakeSignal::poke() {
  // Taking the mutex orders the caller's change before the waiter's next look at its condition.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

bool WakeSignal::wait(const std::function<bool()>& ready, std::optional<RealTime> until) {
  std::unique_lock lock(mutex_);
  const auto woken = [&] { return signalled_ || ready(); };
  if (until) {
    changed_.wait_until(lock, *until, woken);
  } else {
    changed_.wait(lock, woken);
  }
  const bool wasSignalled = signalled_;
  signalled_ = false;
  return wasSignalled;
}

}  // namespace platform
