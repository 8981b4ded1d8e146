/*
 * Keeps the time in an atomic and the signals of waiting threads in a list guarded by
 * waitersMutex_. Moving the time stores it first and then pokes the registered waiters, which
 * compare it with their deadlines again.
 */
#include "platform/dispatch/ManualClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

TimePoint ManualClock::now() const { return TimePoint{Duration(now_.load())}; }

double ManualClock::wallTime() const { return wallTimeAtZero_.load() + secondsFromDuration(now().sinceStart); }

void ManualClock::waitUntil(TimePoint deadline, WakeSignal& wake, std::optional<RealTime> realLimit) const {
  {
    std::lock_guard lock(waitersMutex_);
    // Registered before the first look at the time, so an advance in between still pokes this
    // waiter.
    waiters_.push_back(&wake);
  }
  wake.wait([&] { return now() >= deadline; }, realLimit);
  std::lock_guard lock(waitersMutex_);
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &wake));
}

void ManualClock::advance(Duration step) {
  if (step <= Duration::zero()) return;
  auto current = now_.load();
  // A failed exchange reloads `current`, so concurrent steps add up and none is lost.
  while (!now_.compare_exchange_weak(current, (TimePoint{Duration(current)} + step).sinceStart.count())) {
  }
  wakeWaiters();
}

void ManualClock::advanceTo(TimePoint time) {
  auto current = now_.load();
  while (current < time.sinceStart.count() && !now_.compare_exchange_weak(current, time.sinceStart.count())) {
  }
  wakeWaiters();
}

void ManualClock::setWallTime(double secondsSince1970) {
  if (!std::isfinite(secondsSince1970)) return;
  // Setting 1000 when now() is at 5 s stores 995, so wallTime() reads 1000 at once.
  wallTimeAtZero_.store(secondsSince1970 - secondsFromDuration(now().sinceStart));
}

void ManualClock::wakeWaiters() const {
  // The new time is stored before each waiter's mutex is taken, so no waiter can miss it.
  std::lock_guard lock(waitersMutex_);
  for (WakeSignal* waiter : waiters_) waiter->poke();
}

}  // namespace platform
