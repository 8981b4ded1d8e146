/*
 * Tests the main queue, whose blocks run only while some thread pumps it: through the manual
 * dispatch object, the runMainQueue functions or dispatchMain. With the manual clock the order and
 * times of delayed blocks are exact, while the pumping functions with a time limit measure real
 * time. dispatchMain never returns, so it is tested in a child process that ends itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(MainQueue, RunsDelayedBlocksInDeadlineOrderAtTheirOwnTime) {
  ScopedManualDispatch dispatch;
  std::vector<std::pair<std::string, Duration>> ran;
  // Blocks with the same deadline keep their order of submission, as "one-a" and "one-b" do. A
  // negative delay counts as due now, so "past" runs after "now" and not before it.
  const std::pair<Duration, std::string> submitted[] = {{3s, "three"}, {1s, "one-a"}, {2s, "two"},
                                                        {1s, "one-b"}, {0s, "now"},   {-1s, "past"}};
  for (const auto& [delay, name] : submitted) {
    DispatchQueue::main()->asyncAfter(delay,
                                      [&, name = name] { ran.emplace_back(name, dispatch.clock().now().sinceStart); });
  }

  // The clock stops 1 ms before the first delayed blocks are due, and the two counted here are
  // those due at once.
  EXPECT_EQ(dispatch.advanceAndRun(999ms), 2u);
  EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"now", 0s}, {"past", 0s}}));

  EXPECT_EQ(dispatch.advanceAndRun(5s), 4u);
  EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{
                     {"now", 0s}, {"past", 0s}, {"one-a", 1s}, {"one-b", 1s}, {"two", 2s}, {"three", 3s}}));
  // The clock moves on by the full amount asked for, 999 + 5000 ms, although the last block ran at
  // 3 s.
  EXPECT_EQ(dispatch.clock().now().sinceStart, 5999ms);
}

TEST(MainQueue, RunUntilIdleRunsWhatBlocksQueueButNotWhatIsNotYetDue) {
  ScopedManualDispatch dispatch;
  const auto main = DispatchQueue::main();
  std::vector<int> ran;
  main->async([&] {
    ran.push_back(1);
    main->async([&] { ran.push_back(3); });
    // Even 1 ns is not due, since running until idle does not move the manual clock.
    main->asyncAfter(1ns, [&] { ran.push_back(4); });
  });
  main->async([&] { ran.push_back(2); });
  // The count includes the block queued by the first one, which lines up behind the second and so
  // runs third.
  EXPECT_EQ(runMainQueueUntilIdle(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(dispatch.runUntilIdle(), 0u);
}

TEST(MainQueue, IsCurrentOnlyWhilePumped) {
  ScopedManualDispatch dispatch;
  const auto main = DispatchQueue::main();
  bool currentInside = false;
  // Being on the main queue does not make a block current on other queues.
  main->async([&] { currentInside = main->isCurrent() && !DispatchQueue::makeSerial("other")->isCurrent(); });
  EXPECT_FALSE(main->isCurrent());
  dispatch.runUntilIdle();
  EXPECT_TRUE(currentInside);
  EXPECT_EQ(main->label(), "com.apple.main-thread");
}

TEST(MainQueue, PumpsForRealTimeAndWakesForWorkFromOtherThreads) {
  ScopedManualDispatch dispatch;
  const auto main = DispatchQueue::main();
  std::atomic<bool> delivered = false;
  std::thread worker([&] { main->async([&] { delivered = true; }); });
  // This pumps in real time although a manual clock is installed, and returns true as soon as the
  // condition holds; the 20 s only bound a failing run.
  EXPECT_TRUE(runMainQueueUntil([&] { return delivered.load(); }, 20s));
  worker.join();

  main->async([] {});
  const auto start = std::chrono::steady_clock::now();
  // Pumping goes on for the full 3 ms although the single block is done at once.
  EXPECT_EQ(runMainQueueFor(3ms), 1u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3ms);
  EXPECT_FALSE(runMainQueueUntil([] { return false; }, 1ms));
}

// As the helper daemon runs: a repeating 5-second timer on the main queue, the main thread parked in
// dispatchMain(). At a time scale of 5000 each 5 s are 1 ms of real time; exits 0 when three fires
// took scaled real time.
[[noreturn]] void runTimerInDispatchMainAtTimeScale5000() {
  // The scale is set before this function makes any dispatch call, so the clock behind the timer
  // can pick it up.
  setenv("QV_PLATFORM_TIME_SCALE", "5000", 1);
  const auto start = std::chrono::steady_clock::now();
  const auto timer = DispatchSource::makeTimerSource(DispatchQueue::main());
  int fires = 0;
  timer->setEventHandler([&] {
    if (++fires < 3) return;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Three fires are 15 s of timer time, or 3 ms at this scale. Without scaling they would take
    // 15 s and miss the upper bound of 3 s.
    std::exit(elapsed >= 3ms && elapsed < 3s ? 0 : 1);
  });
  timer->schedule(5s, 5s, 0s);
  timer->resume();
  // This never returns, so the locals that the handler refers to stay alive until std::exit ends
  // the process.
  dispatchMain();
}

TEST(DispatchMain, RunsMainQueueTimersAtTheEnvironmentsTimeScale) {
  // The child starts as a fresh process, so neither the changed environment nor the endless main
  // loop reaches the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runTimerInDispatchMainAtTimeScale5000(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
