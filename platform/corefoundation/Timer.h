#pragma once
// NSTimer: a run-loop timer. Made unscheduled; RunLoop::main().add() (or scheduledTimer) starts it on
// the main queue, where it fires at its fire date and then, when repeating, every interval on the same
// grid (missed firings are dropped, not caught up). Times are on the simulated Mac's Clock. A timer
// holds its target strongly until it is invalidated; a one-shot timer is invalidated after it fires.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/TimePoint.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class DispatchSourceTimer;

class Timer final : public Object {
 public:
  // The selector performed on the target.
  using Selector = std::function<void(Object& target, Timer& timer)>;
  using Block = std::function<void(Timer&)>;

  // The shortest interval the platform accepts; anything shorter (or NaN) becomes this.
  static constexpr double minimumInterval = 0.0001;

  static std::shared_ptr<Timer> make(double interval, std::shared_ptr<Object> target, Selector selector,
                                     Value userInfo, bool repeats);
  static std::shared_ptr<Timer> make(double interval, bool repeats, Block block);
  // Made and added to the main run loop.
  static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

  ~Timer() override;

  // The interval of a repeating timer; 0 for a one-shot timer, as the platform answers.
  double timeInterval() const;
  TimePoint fireDate() const;
  // Moves the next firing (a scheduled timer is rescheduled; the grid continues from there).
  void setFireDate(TimePoint date);
  const Value& userInfo() const { return userInfo_; }
  bool isValid() const;
  bool isScheduled() const;
  // Stops it for good and releases its target and action.
  void invalidate();
  // Runs its action now; a one-shot timer is then invalidated. Does not move the fire date.
  void fire();

 private:
  friend class RunLoop;
  Timer(double interval, bool repeats, Value userInfo);

  void scheduleOnMainQueue();
  void timerFired();
  void performAction();
  void armLocked();

  const double interval_;
  const bool repeats_;
  const Value userInfo_;
  mutable std::mutex mutex_;
  std::shared_ptr<Object> target_;
  Selector selector_;
  Block block_;
  TimePoint fireDate_;
  std::shared_ptr<DispatchSourceTimer> source_;
  bool valid_ = true;
};

}  // namespace platform
