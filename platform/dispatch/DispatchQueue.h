#pragma once
// Queues of blocks, as Grand Central Dispatch has them. The main queue runs on the thread that calls
// dispatchMain() (or a test's pump, see DispatchMain.h); serial queues run their blocks one at a
// time, in order, on a worker thread; global queues run blocks concurrently on several worker threads.
// Delayed work and timers take their time from Clock::shared(). Queues are held in std::shared_ptr;
// pending work keeps its queue alive.

#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/TimePoint.h"

namespace platform {

class DelayedWork;
class DispatchWorkItem;

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  using Block = std::function<void()>;
  enum class QoS { Background, Utility, Default, UserInitiated, UserInteractive };

  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;
  virtual ~DispatchQueue();

  static std::shared_ptr<DispatchQueue> main();
  static std::shared_ptr<DispatchQueue> global(QoS qos = QoS::Default);
  static std::shared_ptr<DispatchQueue> makeSerial(std::string label);

  const std::string& label() const { return label_; }

  // An empty block or a null work item is ignored.
  void async(Block block);
  void async(std::shared_ptr<DispatchWorkItem> item);
  // Runs the block once `delay` has passed on the clock; a negative delay counts as none.
  void asyncAfter(Duration delay, Block block);
  void asyncAfter(Duration delay, std::shared_ptr<DispatchWorkItem> item);
  // Runs the block on the queue and waits for it; an exception it throws comes out here. Calling it
  // on a serial queue from a block running on that queue (directly or through other sync calls) would
  // deadlock, so it aborts the process with a message instead. On a concurrent queue the block runs
  // on the calling thread.
  void sync(const Block& block);
  // Whether the calling thread is running a block of this queue, or waits in sync() for one that does
  // (for the main queue: also while it is being pumped).
  bool isCurrent() const;

 protected:
  DispatchQueue(std::string label, bool serial);

 private:
  friend class DispatchSourceTimer;

  virtual void enqueue(Block block) = 0;
  // Where this queue's delayed work waits for its deadline.
  virtual std::shared_ptr<DelayedWork> delayedWork();

  [[noreturn]] void abortSyncOnCurrentQueue() const;

  const std::string label_;
  const bool serial_;
};

}  // namespace platform
