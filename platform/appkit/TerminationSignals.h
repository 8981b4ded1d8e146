#pragma once
// SIGTERM and SIGINT are a termination from elsewhere (logout, kill, ^C). The handler only writes the
// signal's number into a pipe, which is about all a handler may safely do; a thread of its own reads
// the pipe and hands each termination to a queue, so no application code ever runs in the handler.

#include <functional>
#include <memory>

namespace platform {

class DispatchQueue;

class TerminationSignals {
 public:
  // From now on every SIGTERM and SIGINT runs `onTermination` on `queue`, or, with no queue, on the
  // watching thread itself, which no queue's work can hold up; a later call replaces both.
  // Should the pipe or the thread be unavailable, the signals keep their default action and still
  // end the process at once, only without the termination path.
  static void watch(std::shared_ptr<DispatchQueue> queue, std::function<void()> onTermination);
};

}  // namespace platform
