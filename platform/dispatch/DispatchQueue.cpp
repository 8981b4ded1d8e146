/*
 * Holds what all queues share: choosing one, and bringing the various ways of submitting work down
 * to plain blocks. Immediate blocks go to the subclass through enqueue(), while delayed ones go to
 * a timeline together with their deadline and this queue. sync() waits for its block, and uses the
 * calling thread's chain of current queues to catch a wait that could never end.
 */
#include "platform/dispatch/DispatchQueue.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "platform/dispatch/ConcurrentQueue.h"
#include "platform/dispatch/CurrentQueues.h"
#include "platform/dispatch/DelayedWork.h"
#include "platform/dispatch/DispatchContext.h"
#include "platform/dispatch/DispatchWorkItem.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

namespace platform {

namespace {

// The order must match QoS, whose values index this array.
constexpr std::array qosLabels{"com.apple.root.background-qos", "com.apple.root.utility-qos",
                               "com.apple.root.default-qos", "com.apple.root.user-initiated-qos",
                               "com.apple.root.user-interactive-qos"};

std::size_t qosIndex(DispatchQueue::QoS qos) {
  // A value outside the enum gets the default queue; a negative one becomes a huge index and ends
  // up there too.
  const auto index = static_cast<std::size_t>(qos);
  return index < qosLabels.size() ? index : static_cast<std::size_t>(DispatchQueue::QoS::Default);
}

DispatchQueue::Block performing(std::shared_ptr<DispatchWorkItem> item) {
  return [item = std::move(item)] { item->perform(); };
}

}  // namespace

DispatchQueue::DispatchQueue(std::string label, bool serial) : label_(std::move(label)), serial_(serial) {}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::main() { return DispatchContext::current()->mainQueue(); }

std::shared_ptr<DispatchQueue> DispatchQueue::global(QoS qos) {
  // Never destroyed: worker threads may still be running their blocks while the process exits.
  static const auto* queues = [] {
    auto* made = new std::array<std::shared_ptr<DispatchQueue>, qosLabels.size()>;
    for (std::size_t index = 0; index < qosLabels.size(); ++index) {
      (*made)[index] = std::make_shared<ConcurrentQueue>(qosLabels[index]);
    }
    return made;
  }();
  return (*queues)[qosIndex(qos)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::async(Block block) {
  if (block) enqueue(std::move(block));
}

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item) {
  if (item) async(performing(std::move(item)));
}

void DispatchQueue::asyncAfter(Duration delay, Block block) {
  if (!block) return;
  const auto work = delayedWork();
  // The time is read from the clock of the same timeline that will wait, so the two agree even if
  // another context is installed meanwhile. A delay of -5 gives a deadline of now, not one in the
  // past.
  const TimePoint deadline = work->clock()->now() + std::max(delay, Duration::zero());
  work->submitAt(deadline, shared_from_this(), std::move(block));
}

void DispatchQueue::asyncAfter(Duration delay, std::shared_ptr<DispatchWorkItem> item) {
  if (item) asyncAfter(delay, performing(std::move(item)));
}

void DispatchQueue::sync(const Block& block) {
  if (!block) return;
  if (!serial_) {
    // Blocks of this queue may overlap, so there is no turn to wait for; the scope only makes
    // isCurrent() hold inside the block.
    CurrentQueues::Scope running(CurrentQueues::with(*this));
    block();
    return;
  }
  // Must come before enqueue(): the new block would queue up behind the very block that is waiting
  // for it.
  if (isCurrent()) abortSyncOnCurrentQueue();
  // The block runs on the queue's thread on behalf of the caller, so it inherits the caller's queues:
  // a sync back onto one of them is caught too.
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  // Taking block by reference works because this call waits until it has run or been dropped. The
  // promise is shared because std::function needs a copyable target, and moved so that no owner
  // stays behind here to keep a dropped block from breaking it. The chain is taken on the calling
  // thread: a block on A that syncs to B carries A and B, so a sync from there back to A is found.
  enqueue([&block, done = std::move(done), chain = CurrentQueues::with(*this)] {
    CurrentQueues::Scope running(chain);
    try {
      block();
      done->set_value();
    } catch (...) {
      // Without this catch the exception would leave through the thread running the queue instead
      // of reaching the waiting caller.
      done->set_exception(std::current_exception());
    }
  });
  // A queue that drops the block (a main queue whose test has ended) breaks the promise: get() throws.
  finished.get();
}

bool DispatchQueue::isCurrent() const { return CurrentQueues::contains(*this); }

std::shared_ptr<DelayedWork> DispatchQueue::delayedWork() { return DispatchContext::current()->backgroundTimeline(); }

void DispatchQueue::abortSyncOnCurrentQueue() const {
  std::fprintf(stderr, "dispatch: sync on queue \"%s\" from a block running on it would deadlock\n", label_.c_str());
  std::abort();
}

}  // namespace platform
