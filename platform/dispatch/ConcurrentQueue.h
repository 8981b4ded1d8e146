#pragma once
// Internal to platform/dispatch: a queue whose blocks run at the same time on several worker threads
// (the global queues).

#include "platform/dispatch/DispatchQueue.h"

namespace platform {

class ConcurrentQueue final : public DispatchQueue {
 public:
  explicit ConcurrentQueue(std::string label);

 private:
  void enqueue(Block block) override;
};

}  // namespace platform
