#pragma once
// Internal to platform/dispatch: the worker threads behind the serial and global queues. A thread is
// added whenever a task finds none idle (up to a limit), so blocks that wait for each other do not
// starve. The threads are detached and the pool is never destroyed: they never keep the process from
// exiting.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class WorkerPool {
 public:
  static WorkerPool& shared();

  void submit(std::function<void()> task);

 private:
  static constexpr std::size_t maximumThreads = 64;

  void work();

  std::mutex mutex_;
  std::condition_variable available_;
  std::deque<std::function<void()>> tasks_;
  std::size_t idleThreads_ = 0;
  std::size_t threads_ = 0;
};

}  // namespace platform
