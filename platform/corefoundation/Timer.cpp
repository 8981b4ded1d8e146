/*
 * Keeps a timer's action, fire date and validity behind one mutex and leaves the waiting to a
 * dispatch source on the main queue. Adding the timer to the run loop creates and arms that
 * source; its events go through timerFired() to fire() and performAction(). Invalidation is final:
 * it empties the timer, cancels the source and leaves the run loop. The action and the calls into
 * RunLoop run with the mutex released.
 */
#include "platform/corefoundation/Timer.h"

#include <cmath>

#include "platform/corefoundation/RunLoop.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"

namespace platform {

namespace {

double acceptedInterval(double interval) {
  return std::isnan(interval) || interval < Timer::minimumInterval ? Timer::minimumInterval : interval;
}

}  // namespace

Timer::Timer(double interval, bool repeats, Value userInfo)
    : interval_(acceptedInterval(interval)),
      repeats_(repeats),
      userInfo_(std::move(userInfo)),
      fireDate_(Clock::shared()->now() + durationFromSeconds(interval_)) {}

Timer::~Timer() {
  if (source_) source_->cancel();
}

std::shared_ptr<Timer> Timer::make(double interval, std::shared_ptr<Object> target, Selector selector, Value userInfo,
                                   bool repeats) {
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(userInfo)));
  timer->target_ = std::move(target);
  timer->selector_ = std::move(selector);
  return timer;
}

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Block block) {
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, Value()));
  timer->block_ = std::move(block);
  return timer;
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
  auto timer = make(interval, repeats, std::move(block));
  RunLoop::main().add(timer);
  return timer;
}

double Timer::timeInterval() const { return repeats_ ? interval_ : 0; }

TimePoint Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::setFireDate(TimePoint date) {
  std::lock_guard lock(mutex_);
  if (!valid_) return;
  fireDate_ = date;
  if (source_) armLocked();
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

bool Timer::isScheduled() const {
  std::lock_guard lock(mutex_);
  return source_ != nullptr;
}

void Timer::invalidate() {
  std::shared_ptr<Object> target;  // released outside the lock: its end may touch this timer
  std::shared_ptr<DispatchSourceTimer> source;
  Selector selector;
  Block block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    target = std::move(target_);
    source = std::move(source_);
    selector = std::move(selector_);
    block = std::move(block_);
  }
  if (source) source->cancel();
  // May drop the last reference to this timer, so no member may be touched afterwards.
  RunLoop::main().remove(*this);
}

void Timer::fire() {
  if (!isValid()) return;
  performAction();
  if (!repeats_) invalidate();
}

void Timer::scheduleOnMainQueue() {
  std::lock_guard lock(mutex_);
  if (!valid_ || source_) return;
  source_ = DispatchSource::makeTimerSource(DispatchQueue::main());
  // Weak, because the timer owns the source and the source holds this handler; a strong capture
  // would keep both alive in a cycle.
  std::weak_ptr<Timer> weak = std::static_pointer_cast<Timer>(shared_from_this());
  source_->setEventHandler([weak] {
    if (auto timer = weak.lock()) timer->timerFired();
  });
  armLocked();
  source_->resume();
}

void Timer::armLocked() {
  source_->schedule(fireDate_, repeats_ ? std::optional<Duration>(durationFromSeconds(interval_)) : std::nullopt);
}

void Timer::timerFired() {
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    TimePoint now = Clock::shared()->now();
    if (repeats_ && fireDate_ <= now) {
      // The next date of the grid after now, however many intervals were missed.
      Duration step = durationFromSeconds(interval_);
      // Due at 10 s with a 2 s interval and served at 15 s: 5 / 2 + 1 = 3 steps, giving 16 s. The
      // source repeats by itself, so only the reported date moves here.
      auto missed = (now - fireDate_) / step + 1;
      fireDate_ = fireDate_ + step * missed;
    }
  }
  fire();
}

void Timer::performAction() {
  std::shared_ptr<Object> target;
  Selector selector;
  Block block;
  {
    std::lock_guard lock(mutex_);
    target = target_;  // kept alive for the call, even if the action invalidates this timer
    selector = selector_;
    block = block_;
  }
  // Called unlocked: the mutex is not recursive, and the action may call invalidate() or
  // setFireDate() on this timer.
  if (block) block(*this);
  if (selector && target) selector(*target, *this);
}

}  // namespace platform
