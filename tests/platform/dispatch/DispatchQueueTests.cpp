/*
 * Tests the order of blocks, mutual exclusion, sync, deadlock detection and delayed work on
 * serial, main and global queues. Blocks capture the test's locals by reference, so a test has to
 * wait for them, through sync or a future, before it reads those locals or returns. On a serial
 * queue sync also acts as a barrier: it returns after the blocks queued earlier, which lets plain
 * variables pass between the queue and the test thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/platform/dispatch/Waiting.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::await;

TEST(SerialQueue, KeepsOrderUnderManyProducersAndRunsOneBlockAtATime) {
  constexpr int producers = 8;
  constexpr int blocksEach = 500;
  const auto queue = DispatchQueue::makeSerial("ordered");
  std::vector<std::pair<int, int>> ran;  // touched on the queue only
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false;
  std::vector<std::thread> threads;
  for (int producer = 0; producer < producers; ++producer) {
    threads.emplace_back([&, producer] {
      for (int index = 0; index < blocksEach; ++index) {
        // The producer and index are captured by value because the loop has moved on by the time
        // the block runs.
        queue->async([&, producer, index] {
          // fetch_add returns the count before the addition, so anything but 0 means that another
          // block is still inside.
          if (running.fetch_add(1) != 0) overlapped = true;
          ran.emplace_back(producer, index);
          running.fetch_sub(1);
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // All 4000 blocks are queued once the producers have joined, so this empty sync returns only
  // after the last of them.
  queue->sync([] {});

  EXPECT_FALSE(overlapped);
  ASSERT_EQ(ran.size(), std::size_t{producers * blocksEach});
  std::vector<int> nextIndex(producers, 0);
  // Blocks of different producers may interleave freely; only the order within each producer is
  // fixed, so each has its own counter.
  for (const auto& [producer, index] : ran) EXPECT_EQ(index, nextIndex[producer]++);
}

TEST(SerialQueue, SyncRunsOnTheQueueAfterEarlierBlocksAndReturnsTheirEffects) {
  const auto queue = DispatchQueue::makeSerial("com.example.sync");
  EXPECT_EQ(queue->label(), "com.example.sync");
  int value = 0;
  queue->async([&] { value = 1; });
  int seen = 0;
  bool onQueue = false;
  queue->sync([&] {
    seen = value;
    value = 2;
    onQueue = queue->isCurrent();
  });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(onQueue);
  EXPECT_FALSE(queue->isCurrent());
  // An exception thrown in the block comes out of sync on the calling thread.
  EXPECT_THROW(queue->sync([] { throw std::runtime_error("from the block"); }), std::runtime_error);
}

TEST(SerialQueue, SyncOntoAQueueTheCallerRunsOnAborts) {
  // This style runs the death test in a freshly started process instead of a bare fork, which
  // would copy only one of the threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<std::string, void (*)()> cases[] = {
      {"same queue",
       [] {
         const auto queue = DispatchQueue::makeSerial("self");
         queue->sync([&] { queue->sync([] {}); });
       }},
      {"through another queue",
       [] {
         const auto first = DispatchQueue::makeSerial("first");
         const auto second = DispatchQueue::makeSerial("second");
         // The innermost block runs on the second queue, while the first is still blocked waiting
         // for it. The check therefore has to cover the whole chain of waiting queues, not just
         // the current one.
         first->sync([&] { second->sync([&] { first->sync([] {}); }); });
       }},
      {"main queue",
       [] {
         ScopedManualDispatch dispatch;
         DispatchQueue::main()->async([] { DispatchQueue::main()->sync([] {}); });
         dispatch.runUntilIdle();
       }},
  };
  for (const auto& [name, deadlock] : cases) {
    EXPECT_DEATH(deadlock(), "sync on queue \".*\" from a block running on it would deadlock") << name;
  }
}

TEST(GlobalQueue, RunsBlocksConcurrently) {
  const auto queue = DispatchQueue::global();
  // Asking again for the same QoS gives the same queue, and Default is what a call without an
  // argument means.
  EXPECT_EQ(queue, DispatchQueue::global(DispatchQueue::QoS::Default));
  EXPECT_NE(queue, DispatchQueue::global(DispatchQueue::QoS::Utility));
  std::promise<void> secondStarted;
  std::promise<bool> firstSawSecond;
  auto secondStartedFuture = secondStarted.get_future();
  auto result = firstSawSecond.get_future();
  // The first block waits for the second: only a queue that runs both at once lets it see it.
  queue->async([&] { firstSawSecond.set_value(secondStartedFuture.wait_for(20s) == std::future_status::ready); });
  queue->async([&] { secondStarted.set_value(); });
  EXPECT_TRUE(await(result));

  bool ranInline = false;
  queue->sync([&] { ranInline = queue->isCurrent(); });
  EXPECT_TRUE(ranInline);
}

TEST(SerialQueue, DelayedWorkRunsInDeadlineOrderOnceTheManualClockPassesIt) {
  ScopedManualDispatch dispatch;
  const auto queue = DispatchQueue::makeSerial("delayed");
  std::vector<std::pair<int, Duration>> ran;  // touched on the queue only
  std::promise<void> lastRan;
  auto done = lastRan.get_future();
  // Submitted as 3, 1, 2, so running in submission order would fail the checks below.
  for (const auto& [delay, name] : {std::pair{3s, 3}, std::pair{1s, 1}, std::pair{2s, 2}}) {
    queue->asyncAfter(delay, [&, name = name] {
      ran.emplace_back(name, dispatch.clock().now().sinceStart);
      if (name == 3) lastRan.set_value();
    });
  }
  dispatch.advanceAndRun(900ms);
  // The clock is 100 ms short of the first deadline. The sync lets any block that was queued too
  // early run first, so an empty list is not just a matter of timing.
  queue->sync([&] { EXPECT_TRUE(ran.empty()); });

  dispatch.advanceAndRun(5s);
  // The delayed blocks are awaited through the promise set by the last of them, since a sync waits
  // only for what is already on the queue.
  await(done);
  queue->sync([&] {
    ASSERT_EQ(ran.size(), 3u);
    for (int index = 0; index < 3; ++index) {
      EXPECT_EQ(ran[index].first, index + 1);
      // A block may read the clock after it has moved past the block's deadline, so only the lower
      // bound is certain.
      EXPECT_GE(ran[index].second, Duration(std::chrono::seconds(index + 1)));
    }
  });
}

}  // namespace
}  // namespace platform
