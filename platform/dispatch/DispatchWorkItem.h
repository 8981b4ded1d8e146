#pragma once
// A block that can be cancelled before it runs, held in a std::shared_ptr. A cancelled item that is
// still queued or delayed does not run; cancelling does not stop a run already in progress.

#include <atomic>
#include <functional>

namespace platform {

class DispatchWorkItem {
 public:
  explicit DispatchWorkItem(std::function<void()> block);

  // Runs the block on the calling thread, unless the item has been cancelled.
  void perform();
  void cancel();
  bool isCancelled() const;

 private:
  const std::function<void()> block_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace platform
