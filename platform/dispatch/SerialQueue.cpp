/*
 * Runs blocks one at a time by having at most one drain() at work in the worker pool. takeNext()
 * clears draining_ under the same lock that finds the queue empty, so a block enqueued just
 * afterwards starts a new drain and is not stranded.
 */
#include "platform/dispatch/SerialQueue.h"

#include <utility>

#include "platform/dispatch/CurrentQueues.h"
#include "platform/dispatch/WorkerPool.h"

namespace platform {

SerialQueue::SerialQueue(std::string label) : DispatchQueue(std::move(label), true) {}

void SerialQueue::enqueue(Block block) {
  bool startDraining = false;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(block));
    startDraining = !std::exchange(draining_, true);
  }
  if (startDraining) {
    // The strong pointer keeps the queue alive until its drain ends.
    auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
    WorkerPool::shared().submit([self] { self->drain(); });
  }
}

void SerialQueue::drain() {
  CurrentQueues::Scope running(CurrentQueues::with(*this));
  while (Block block = takeNext()) block();
}

DispatchQueue::Block SerialQueue::takeNext() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) {
    draining_ = false;
    return nullptr;
  }
  Block next = std::move(pending_.front());
  pending_.pop_front();
  return next;
}

}  // namespace platform
