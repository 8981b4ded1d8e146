/*
 * Runs a timer as a chain of one-shot delayed blocks: schedule() arms the first, and fire() runs
 * the handler and then arms the next. An arming carries the generation current when it was made,
 * and a fire whose generation no longer matches does nothing; that is how rescheduling and
 * cancelling take effect without withdrawing blocks already submitted. State changes under mutex_,
 * while submitting blocks and running handlers happen after it is released.
 */
#include "platform/dispatch/DispatchSourceTimer.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform {

namespace {

// The first deadline of the grid `last` + k * `interval` that lies after `now`: missed ones fire once.
TimePoint nextDeadlineAfter(TimePoint last, Duration interval, TimePoint now) {
  // With last 10, interval 5 and now 23, late is 13 and the result 10 + 10 + 5 = 25. At now 20 it
  // is also 25, since a deadline equal to now counts as passed.
  const Duration late = now - last;
  return last + (late - late % interval) + interval;
}

}  // namespace

struct DispatchSourceTimer::Arming {
  std::shared_ptr<DelayedWork> delayedWork;
  TimePoint deadline;
  std::uint64_t generation;
};

DispatchSourceTimer::DispatchSourceTimer(std::shared_ptr<DispatchQueue> queue) : queue_(std::move(queue)) {}

void DispatchSourceTimer::schedule(TimePoint deadline, std::optional<Duration> repeating, Duration /*leeway*/) {
  std::unique_lock lock(mutex_);
  if (cancelled_) return;
  delayedWork_ = queue_->delayedWork();
  deadline_ = deadline;
  interval_ = repeating && *repeating > Duration::zero() ? repeating : std::nullopt;
  // A fire held back under the old schedule must not be delivered by a later resume().
  firedWhileSuspended_ = false;
  const Arming arming = armLocked();
  lock.unlock();
  arm(arming);
}

void DispatchSourceTimer::schedule(Duration delay, std::optional<Duration> repeating, Duration leeway) {
  schedule(queue_->delayedWork()->clock()->now() + std::max(delay, Duration::zero()), repeating, leeway);
}

void DispatchSourceTimer::setEventHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  if (!cancelled_) eventHandler_ = std::move(handler);
}

void DispatchSourceTimer::setCancelHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  if (!cancelled_) cancelHandler_ = std::move(handler);
}

void DispatchSourceTimer::resume() {
  std::unique_lock lock(mutex_);
  if (suspendCount_ == 0) return;
  if (--suspendCount_ > 0 || !std::exchange(firedWhileSuspended_, false)) return;
  const auto generation = generation_;
  lock.unlock();
  // The generation was read under the lock, so a cancel or reschedule that comes before this block
  // runs makes it stale.
  queue_->async(firing(generation));
}

void DispatchSourceTimer::suspend() {
  std::lock_guard lock(mutex_);
  ++suspendCount_;
}

void DispatchSourceTimer::cancel() {
  Handler eventHandler;
  Handler cancelHandler;
  {
    std::lock_guard lock(mutex_);
    if (std::exchange(cancelled_, true)) return;
    ++generation_;
    // Swapped into a local declared outside the locked block, so the event handler's captures are
    // destroyed after mutex_ is released and may call back into this timer.
    eventHandler.swap(eventHandler_);
    cancelHandler.swap(cancelHandler_);
  }
  queue_->async(std::move(cancelHandler));
}

bool DispatchSourceTimer::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

// Needs mutex_ held and deadline_ set.
DispatchSourceTimer::Arming DispatchSourceTimer::armLocked() { return Arming{delayedWork_, *deadline_, ++generation_}; }

void DispatchSourceTimer::arm(const Arming& arming) {
  arming.delayedWork->submitAt(arming.deadline, queue_, firing(arming.generation));
}

std::function<void()> DispatchSourceTimer::firing(std::uint64_t generation) {
  // Holds the timer weakly, so a block waiting for its deadline does not keep it alive.
  return [weakSelf = weak_from_this(), generation] {
    if (const auto self = weakSelf.lock()) self->fire(generation);
  };
}

void DispatchSourceTimer::fire(std::uint64_t generation) {
  const auto handler = handlerForFire(generation);
  if (!handler) return;
  // With no handler set the fire still counts, and a repeating timer goes on to its next deadline.
  if (*handler) (*handler)();
  if (const auto next = rearmAfterFire(generation)) arm(*next);
}

std::optional<DispatchSourceTimer::Handler> DispatchSourceTimer::handlerForFire(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (cancelled_ || generation != generation_) return std::nullopt;
  if (suspendCount_ > 0) {
    // Delivered by resume(); until then the timer waits.
    firedWhileSuspended_ = true;
    return std::nullopt;
  }
  // Returned as a copy, so the handler may replace itself or cancel the timer while it runs.
  return eventHandler_;
}

std::optional<DispatchSourceTimer::Arming> DispatchSourceTimer::rearmAfterFire(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  // Cancelled or rescheduled (perhaps by the handler itself), or one-shot: nothing more.
  if (cancelled_ || generation != generation_ || !interval_) return std::nullopt;
  // The clock is read after the handler has run, so deadlines that passed during a slow handler
  // are skipped too.
  deadline_ = nextDeadlineAfter(*deadline_, *interval_, delayedWork_->clock()->now());
  return armLocked();
}

}  // namespace platform
