/*
 * Tests that a work item can be called off at any moment before it runs. The test and the queue
 * share the item through a shared_ptr, so the test can still cancel it after submitting it. The
 * manual clock, and a main queue that runs only when pumped, hold the item back until the test has
 * decided.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchWorkItem.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/platform/dispatch/Waiting.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(DispatchWorkItem, RunsUnlessCancelledWhileQueuedOrDelayed) {
  // A plain async on a serial queue has no row: the item could start before cancel() is reached,
  // which would leave the expected count open.
  const struct {
    std::string name;
    bool onMainQueue;
    bool delayed;
  } ways[] = {
      {"queued on the main queue", true, false},
      {"delayed on the main queue", true, true},
      {"delayed on a serial queue", false, true},
  };
  for (const auto& way : ways) {
    for (const bool cancelWhileWaiting : {false, true}) {
      ScopedManualDispatch dispatch;
      const auto queue = way.onMainQueue ? DispatchQueue::main() : DispatchQueue::makeSerial("work");
      const auto submit = [&](const std::shared_ptr<DispatchWorkItem>& item) {
        way.delayed ? queue->asyncAfter(1s, item) : queue->async(item);
      };
      std::atomic<int> runs = 0;
      std::promise<void> sentinelRan;
      auto sentinelFuture = sentinelRan.get_future();
      const auto item = std::make_shared<DispatchWorkItem>([&] { ++runs; });
      // Submitted the same way right after the item, so it runs after the item's turn.
      submit(item);
      submit(std::make_shared<DispatchWorkItem>([&] { sentinelRan.set_value(); }));
      if (cancelWhileWaiting) item->cancel();
      dispatch.advanceAndRun(2s);
      // A serial queue may still be at work when advanceAndRun returns; once the sentinel has run,
      // the count is final.
      testing::await(sentinelFuture);
      EXPECT_EQ(runs, cancelWhileWaiting ? 0 : 1) << way.name << (cancelWhileWaiting ? ", cancelled" : "");
    }
  }
}

TEST(DispatchWorkItem, PerformDoesNothingOnceCancelled) {
  int runs = 0;
  DispatchWorkItem item([&] { ++runs; });
  // perform runs the block at once on the calling thread. Cancelling afterwards does not undo that
  // run but turns the next perform into a no-op.
  item.perform();
  item.cancel();
  EXPECT_TRUE(item.isCancelled());
  item.perform();
  EXPECT_EQ(runs, 1);
}

TEST(DispatchWorkItem, DebouncingKeepsOnlyTheLastItem) {
  ScopedManualDispatch dispatch;
  std::vector<Duration> ranAt;
  std::shared_ptr<DispatchWorkItem> pending;
  const auto debounce = [&] {
    // The cancelled item stays on the queue until its deadline and then does nothing, so there is
    // no need to remove it.
    if (pending) pending->cancel();
    pending = std::make_shared<DispatchWorkItem>([&] { ranAt.push_back(dispatch.clock().now().sinceStart); });
    DispatchQueue::main()->asyncAfter(1s, pending);
  };
  debounce();
  dispatch.advanceAndRun(500ms);
  debounce();
  dispatch.advanceAndRun(900ms);
  debounce();
  dispatch.advanceAndRun(5s);
  // The calls come at 0, 500 and 1400 ms. The items due at 1000 and 1500 ms are cancelled in time,
  // and the last runs at 1400 + 1000 = 2400 ms.
  EXPECT_EQ(ranAt, std::vector<Duration>{2400ms});
}

}  // namespace
}  // namespace platform
