/*
 * Hands each block straight to the shared worker pool, with no ordering between blocks here.
 */
#include "platform/dispatch/ConcurrentQueue.h"

#include "platform/dispatch/CurrentQueues.h"
#include "platform/dispatch/WorkerPool.h"

namespace platform {

ConcurrentQueue::ConcurrentQueue(std::string label) : DispatchQueue(std::move(label), false) {}

void ConcurrentQueue::enqueue(Block block) {
  WorkerPool::shared().submit([self = shared_from_this(), block = std::move(block)] {
    // The chain is built on the worker thread, so the submitter's queues are not inherited.
    CurrentQueues::Scope running(CurrentQueues::with(*self));
    block();
  });
}

}  // namespace platform
