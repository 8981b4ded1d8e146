#pragma once
// Internal to platform/dispatch: a queue that runs its blocks one at a time, in order, on a worker
// thread.

#include <deque>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"

namespace platform {

class SerialQueue final : public DispatchQueue {
 public:
  explicit SerialQueue(std::string label);

 private:
  void enqueue(Block block) override;
  void drain();
  Block takeNext();

  std::mutex mutex_;
  std::deque<Block> pending_;
  bool draining_ = false;
};

}  // namespace platform
