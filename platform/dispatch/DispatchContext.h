#pragma once
// Internal to platform/dispatch: the clock, the main queue and the delayed work of the other queues
// that the process uses now. The first use makes the real one (a RealClock at the environment's time
// scale); ScopedManualDispatch installs a manual one for a test and puts the previous one back.

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/TimelineThread.h"

namespace platform {

class DispatchContext {
 public:
  explicit DispatchContext(std::shared_ptr<Clock> clock);

  static std::shared_ptr<DispatchContext> current();
  // Makes `context` the process's; returns the one it replaces.
  static std::shared_ptr<DispatchContext> install(std::shared_ptr<DispatchContext> context);

  const std::shared_ptr<Clock>& clock() const { return clock_; }
  const std::shared_ptr<MainQueue>& mainQueue() const { return mainQueue_; }
  const std::shared_ptr<TimelineThread>& backgroundTimeline() const { return backgroundTimeline_; }

  // Drops all pending main-queue and delayed work and stops its thread; queued work on serial and
  // global queues still runs.
  void shutDown();

 private:
  const std::shared_ptr<Clock> clock_;
  const std::shared_ptr<MainQueue> mainQueue_;
  const std::shared_ptr<TimelineThread> backgroundTimeline_;
};

}  // namespace platform
