#pragma once
// Internal to platform/dispatch: which queues the calling thread is running blocks for. A thread
// runs for several queues when a block of one waits in sync() for another.

#include <vector>

namespace platform {

class DispatchQueue;

class CurrentQueues {
 public:
  using Chain = std::vector<const DispatchQueue*>;

  static bool contains(const DispatchQueue& queue);
  // The calling thread's queues and `queue`.
  static Chain with(const DispatchQueue& queue);

  // While it lives, the calling thread runs for `chain`.
  class Scope {
   public:
    explicit Scope(Chain chain);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Chain previous_;
  };
};

}  // namespace platform
