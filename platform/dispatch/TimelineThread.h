#pragma once
// Internal to platform/dispatch: delayed work of the serial and global queues. One thread waits on
// the clock for the next deadline and hands each due block to its queue. The thread starts with the
// first delayed block.

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/Timeline.h"

namespace platform {

class TimelineThread final : public DelayedWork {
 public:
  explicit TimelineThread(std::shared_ptr<Clock> clock);
  ~TimelineThread() override;

  const std::shared_ptr<Clock>& clock() const override { return clock_; }
  void submitAt(TimePoint deadline, const std::shared_ptr<DispatchQueue>& queue, std::function<void()> block) override;
  // Drops what is pending and ends the thread.
  void stop();

 private:
  void startOnce();
  void run();

  const std::shared_ptr<Clock> clock_;
  Timeline timeline_;
  WakeSignal wake_;
  std::atomic<bool> stopping_{false};
  std::mutex threadMutex_;
  std::thread thread_;
};

}  // namespace platform
