/*
 * Lets one thread, started on demand, pass delayed blocks to their queues. submitAt() signals
 * wake_ after adding a block, so a thread already waiting looks again in case the new deadline is
 * nearer.
 */
#include "platform/dispatch/TimelineThread.h"

#include "platform/dispatch/DispatchQueue.h"

namespace platform {

TimelineThread::TimelineThread(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

TimelineThread::~TimelineThread() { stop(); }

void TimelineThread::submitAt(TimePoint deadline, const std::shared_ptr<DispatchQueue>& queue,
                              std::function<void()> block) {
  // The waiting action owns its queue, so the queue lives at least until the handover or stop().
  timeline_.add(deadline, [queue, block = std::move(block)] { queue->async(block); });
  startOnce();
  wake_.signal();
}

void TimelineThread::stop() {
  // Set before the signal, so the thread it wakes sees the flag and leaves run().
  stopping_.store(true);
  timeline_.close();
  wake_.signal();
  std::lock_guard lock(threadMutex_);
  if (thread_.joinable()) thread_.join();
}

void TimelineThread::startOnce() {
  std::lock_guard lock(threadMutex_);
  if (!thread_.joinable() && !stopping_.load()) thread_ = std::thread([this] { run(); });
}

void TimelineThread::run() {
  while (!stopping_.load()) {
    for (auto& handOver : timeline_.takeDue(clock_->now())) handOver();
    clock_->waitUntil(timeline_.nextDeadline().value_or(TimePoint::never()), wake_, std::nullopt);
  }
}

}  // namespace platform
