#pragma once
// Lets a thread that waits on a Clock be woken early, e.g. when new work arrives before the next
// deadline. A signal given while nobody waits is kept for the next wait, so it cannot be lost between
// looking for work and starting to wait.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace platform {

using RealTime = std::chrono::steady_clock::time_point;

class WakeSignal {
 public:
  void signal();
  // Makes a current wait look at its condition again (a manual clock calls it when it moves).
  void poke();
  // Waits until signalled, `ready()` holds, or the real time `until` has passed. Returns whether it
  // was signalled, and consumes the signal.
  bool wait(const std::function<bool()>& ready, std::optional<RealTime> until);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace platform
