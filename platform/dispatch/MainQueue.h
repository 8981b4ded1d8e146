#pragma once
// Internal to platform/dispatch: the main queue. It runs on whichever thread pumps it (dispatchMain()
// or a test); its delayed blocks and timers wait in its own timeline, so a pump runs them in deadline
// order at their own times. One thread pumps at a time; a block may pump again (a nested run loop).

#include <deque>
#include <mutex>

#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Timeline.h"

namespace platform {

class ManualClock;

class MainQueue final : public DispatchQueue, public DelayedWork {
 public:
  explicit MainQueue(std::shared_ptr<Clock> clock);

  // Runs ready blocks and due delayed blocks until none is ready now; returns how many ran.
  std::size_t runUntilIdle();
  // Runs the queue, waiting on the clock in between, until `done()` holds or the real time `realLimit`
  // (if any) has passed; returns how many blocks ran.
  std::size_t runUntil(const std::function<bool()>& done, std::optional<RealTime> realLimit);
  // Moves `clock` (this queue's clock) on by `duration`, stopping at each deadline on the way to run
  // what is due then; returns how many blocks ran.
  std::size_t advanceAndRun(ManualClock& clock, Duration duration);
  // Drops what is pending and refuses more (the test that owned this queue has ended).
  void close();

  const std::shared_ptr<Clock>& clock() const override { return clock_; }
  // Everything delayed here belongs to this queue, so `queue` is this queue.
  void submitAt(TimePoint deadline, const std::shared_ptr<DispatchQueue>& queue, std::function<void()> block) override;

 private:
  void enqueue(Block block) override;
  std::shared_ptr<DelayedWork> delayedWork() override;
  Block takeNextReady();

  const std::shared_ptr<Clock> clock_;
  std::recursive_mutex pumping_;
  std::mutex mutex_;
  std::deque<Block> ready_;
  bool closed_ = false;
  Timeline delayed_;
  WakeSignal wake_;
};

}  // namespace platform
