#pragma once
// A timer source, as Grand Central Dispatch has them: made suspended by DispatchSource::makeTimerSource,
// it fires its event handler on its queue at the scheduled deadline and then every repeating interval.
//
// - Intervals missed because the clock jumped past several (or the source was suspended) fire once,
//   not in a burst, and the timer carries on at the next deadline of its original grid.
// - Rescheduling replaces the old schedule. Cancelling (also from inside the event handler) stops
//   all further fires, releases the event handler and runs the cancel handler once on the queue.
// - suspend() and resume() nest; a resume() more than the suspend() calls is ignored.
// - The caller keeps the source alive: once its last std::shared_ptr is gone it no longer fires, and
//   the cancel handler does not run unless it was cancelled.
// - Leeway is accepted and the timer fires at the deadline itself (which is within any leeway).
// - Its time comes from the clock of its queue's delayed work: Clock::shared() when scheduled.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dispatch/TimePoint.h"

namespace platform {

class DelayedWork;
class DispatchQueue;

class DispatchSourceTimer : public std::enable_shared_from_this<DispatchSourceTimer> {
 public:
  using Handler = std::function<void()>;

  // Use DispatchSource::makeTimerSource.
  explicit DispatchSourceTimer(std::shared_ptr<DispatchQueue> queue);

  // No `repeating` interval, or one that is not positive, makes a one-shot timer. Ignored once cancelled.
  void schedule(TimePoint deadline, std::optional<Duration> repeating = std::nullopt,
                Duration leeway = Duration::zero());
  void schedule(Duration delay, std::optional<Duration> repeating = std::nullopt, Duration leeway = Duration::zero());
  void setEventHandler(Handler handler);
  void setCancelHandler(Handler handler);
  void resume();
  void suspend();
  void cancel();
  bool isCancelled() const;

 private:
  struct Arming;

  Arming armLocked();
  void arm(const Arming& arming);
  void fire(std::uint64_t generation);
  // Nothing when this fire is stale or held back by a suspension.
  std::optional<Handler> handlerForFire(std::uint64_t generation);
  std::optional<Arming> rearmAfterFire(std::uint64_t generation);
  std::function<void()> firing(std::uint64_t generation);

  const std::shared_ptr<DispatchQueue> queue_;
  mutable std::mutex mutex_;
  Handler eventHandler_;
  Handler cancelHandler_;
  std::shared_ptr<DelayedWork> delayedWork_;
  std::optional<TimePoint> deadline_;
  std::optional<Duration> interval_;
  // Every arming, rescheduling and cancelling makes earlier pending fires stale.
  std::uint64_t generation_ = 0;
  int suspendCount_ = 1;
  bool firedWhileSuspended_ = false;
  bool cancelled_ = false;
};

}  // namespace platform
