/*
 * Runs the main queue's blocks on the thread that pumps it. Whenever a block is taken, delayed
 * blocks that have come due are first moved behind the ready ones, so both kinds run from ready_.
 * enqueue() and submitAt() signal wake_ to end a wait in runUntil(), and the recursive pumping_
 * lock keeps other threads out while letting a running block pump again.
 */
#include "platform/dispatch/MainQueue.h"

#include "platform/dispatch/CurrentQueues.h"
#include "platform/dispatch/ManualClock.h"

namespace platform {

MainQueue::MainQueue(std::shared_ptr<Clock> clock)
    : DispatchQueue("com.apple.main-thread", true), clock_(std::move(clock)) {}

std::size_t MainQueue::runUntilIdle() {
  std::lock_guard pumping(pumping_);
  CurrentQueues::Scope running(CurrentQueues::with(*this));
  std::size_t ran = 0;
  while (Block block = takeNextReady()) {
    block();
    ++ran;
  }
  return ran;
}

std::size_t MainQueue::runUntil(const std::function<bool()>& done, std::optional<RealTime> realLimit) {
  std::lock_guard pumping(pumping_);
  CurrentQueues::Scope running(CurrentQueues::with(*this));
  std::size_t ran = 0;
  for (;;) {
    ran += runUntilIdle();
    // Looked at only once the queue is idle, so ready blocks run first even when realLimit has
    // already passed.
    if (done() || (realLimit && std::chrono::steady_clock::now() >= *realLimit)) return ran;
    clock_->waitUntil(delayed_.nextDeadline().value_or(TimePoint::never()), wake_, realLimit);
  }
}

std::size_t MainQueue::advanceAndRun(ManualClock& clock, Duration duration) {
  std::lock_guard pumping(pumping_);
  const TimePoint end = clock.now() + duration;
  std::size_t ran = runUntilIdle();
  // The next deadline is read afresh each round, because the blocks just run may have added one.
  // From 0 with a duration of 10 and deadlines at 3 and 7, the clock stops at 3, 7 and 10.
  for (auto next = delayed_.nextDeadline(); next && *next <= end; next = delayed_.nextDeadline()) {
    clock.advanceTo(*next);
    ran += runUntilIdle();
  }
  clock.advanceTo(end);
  return ran + runUntilIdle();
}

void MainQueue::close() {
  std::deque<Block> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // The blocks are destroyed after the lock is released, as their captures may reach back into
    // this queue.
    dropped.swap(ready_);
  }
  delayed_.close();
}

void MainQueue::submitAt(TimePoint deadline, const std::shared_ptr<DispatchQueue>&, std::function<void()> block) {
  delayed_.add(deadline, std::move(block));
  wake_.signal();
}

void MainQueue::enqueue(Block block) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ready_.push_back(std::move(block));
  }
  wake_.signal();
}

std::shared_ptr<DelayedWork> MainQueue::delayedWork() {
  return std::static_pointer_cast<MainQueue>(shared_from_this());
}

DispatchQueue::Block MainQueue::takeNextReady() {
  auto due = delayed_.takeDue(clock_->now());
  std::lock_guard lock(mutex_);
  for (auto& block : due) ready_.push_back(std::move(block));
  if (ready_.empty()) return nullptr;
  Block next = std::move(ready_.front());
  ready_.pop_front();
  return next;
}

}  // namespace platform
