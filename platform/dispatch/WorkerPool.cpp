/*
 * Runs submitted tasks on detached threads that share one queue, adding a thread when the queued
 * tasks outnumber the idle ones.
 */
#include "platform/dispatch/WorkerPool.h"

#include <thread>

namespace platform {

WorkerPool& WorkerPool::shared() {
  static auto* pool = new WorkerPool;
  return *pool;
}

void WorkerPool::submit(std::function<void()> task) {
  bool addThread = false;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // A woken thread counts as idle until it holds the lock again, so the queue length is
    // compared: two tasks for one idle thread add another.
    addThread = tasks_.size() > idleThreads_ && threads_ < maximumThreads;
    if (addThread) ++threads_;
  }
  if (addThread) {
    std::thread([this] { work(); }).detach();
  } else {
    available_.notify_one();
  }
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleThreads_;
    available_.wait(lock, [this] { return !tasks_.empty(); });
    --idleThreads_;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // its captures go before the lock is taken again
    lock.lock();
  }
}

}  // namespace platform
