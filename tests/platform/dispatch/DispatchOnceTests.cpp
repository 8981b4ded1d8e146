/*
 * Races eight threads on one flag and checks that the block runs once and that each thread sees
 * its effects as soon as dispatchOnce returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchOnce.h"

namespace platform {
namespace {

TEST(DispatchOnce, RunsTheBlockOnceAcrossThreadsAndOthersSeeItsEffects) {
  DispatchOnceFlag flag;
  std::atomic<int> runs = 0;
  // This is not atomic: the threads may read it only because dispatchOnce makes the finished block
  // visible to every caller before it returns.
  int value = 0;
  std::atomic<int> sawValue = 0;
  std::vector<std::thread> threads;
  for (int index = 0; index < 8; ++index) {
    threads.emplace_back([&] {
      dispatchOnce(flag, [&] {
        ++runs;
        value = 42;
      });
      if (value == 42) ++sawValue;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sawValue, 8);
}

}  // namespace
}  // namespace platform
