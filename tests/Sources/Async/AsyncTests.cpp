/*
 * Checks delayed, debounced, background and timer work against a clock that the tests move by
 * hand. The fixture's ScopedManualDispatch holds that clock; runTo() advances it, and the blocks
 * due on the way run inside that call and can note their time with now(). Work given to global()
 * runs on a real worker thread, so that test waits in real time instead.
 */
#include "Sources/Async/Async.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/corefoundation/RunLoop.h"
#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/NotificationCenter.h"

namespace Async {
namespace {

using platform::durationFromSeconds;
using platform::secondsFromDuration;

class AsyncTest : public ::testing::Test {
 protected:
  double now() const { return secondsFromDuration(dispatch.clock().now().sinceStart); }
  // Moves the clock to `seconds` from the start, running what falls due on the way.
  void runTo(double seconds) { dispatch.advanceAndRun(durationFromSeconds(seconds - now())); }

  platform::ScopedManualDispatch dispatch;
};

TEST_F(AsyncTest, AfterRunsOnceOnTheMainQueueUnlessCancelled) {
  std::vector<double> ran;
  // What after() returns is not kept here, and the block still runs; the cancelled one would add
  // -1 to the list.
  after(0.5, [&] { ran.push_back(now()); });
  auto cancelled = after(0.5, [&] { ran.push_back(-1); });
  cancelled->cancel();
  runTo(0.4);
  EXPECT_TRUE(ran.empty());
  runTo(5);
  EXPECT_EQ(ran, std::vector<double>{0.5});
}

TEST_F(AsyncTest, GlobalWorkIsFollowedByItsCompletionOnTheMainQueue) {
  std::atomic<bool> worked = false;
  bool completed = false;
  // The completion copies the flag, so one that ran before the work would leave `completed` false
  // and the wait below would time out. The flag is atomic since the worker thread sets it.
  global(QoS::Utility, [&] { worked = true; }, [&] { completed = worked.load(); });
  // Waits for the worker thread, bounded in real time; no clock time passes.
  EXPECT_TRUE(platform::runMainQueueUntil([&] { return completed; }, std::chrono::seconds(10)));
  bool onMain = false;
  main([&] { onMain = true; });
  dispatch.runUntilIdle();
  EXPECT_TRUE(onMain);
}

struct DebounceCase {
  const char* name;
  std::vector<double> calls;
  std::vector<double> debounced;
  std::vector<double> once;
};

class BurstTest : public AsyncTest, public ::testing::WithParamInterface<DebounceCase> {};

TEST_P(BurstTest, DebounceRunsAfterTheBurstAndOnceAtItsStart) {
  std::vector<double> debouncedRuns, onceRuns;
  auto debounced = debounceAction(1, [&] { debouncedRuns.push_back(now()); });
  auto once = onceAction(1, [&] { onceRuns.push_back(now()); });
  for (double at : GetParam().calls) {
    runTo(at);
    debounced();
    once();
  }
  runTo(10);
  EXPECT_EQ(debouncedRuns, GetParam().debounced);
  EXPECT_EQ(onceRuns, GetParam().once);
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstTest,
                         ::testing::Values(DebounceCase{"single", {0}, {1}, {0}},
                                           DebounceCase{"burst", {0, 0.3, 0.6}, {1.6}, {0}},
                                           DebounceCase{"twoBursts", {0, 0.3, 0.6, 2.0}, {1.6, 3.0}, {0, 2.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncTest, ACallFromInsideItsOwnActionIsNotLost) {
  std::vector<double> debouncedRuns;
  int onceRuns = 0;
  Block debounced;
  // The action captures the variable by reference, so it calls the block assigned here. Its inner
  // call at 1 starts a new wait, which ends at 2.
  debounced = debounceAction(1, [&] {
    debouncedRuns.push_back(now());
    if (debouncedRuns.size() == 1) debounced();
  });
  Block once;
  once = onceAction(1, [&] {
    ++onceRuns;
    once();  // inside its own burst: ignored, and no endless recursion
  });
  debounced();
  once();
  runTo(10);
  EXPECT_EQ(debouncedRuns, (std::vector<double>{1, 2}));
  EXPECT_EQ(onceRuns, 1);
}

struct Owner : platform::Object {};

TEST_F(AsyncTest, TimerRunsOnlyOnceScheduledAndWhileItsOwnerLives) {
  platform::ScopedLogCapture capture;
  auto owner = std::make_shared<Owner>();
  int fired = 0;
  auto made = timer(1, owner, platform::Value(), true, [&](platform::Timer&) { ++fired; });
  runTo(3);
  EXPECT_EQ(fired, 0);
  platform::RunLoop::main().add(made);
  runTo(5.5);
  // The timer was made at 0 and added at 3: the overdue firing comes at once, then those at 4 and
  // 5.
  EXPECT_EQ(fired, 3);

  std::weak_ptr<platform::Timer> weakTimer = made;
  made.reset();
  owner.reset();
  runTo(6.5);
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(weakTimer.expired()) << "the timer and its target are released together";
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"timer deinit"});
}

TEST_F(AsyncTest, TwoSecondsAfterAWakeTheNextFiringIsMovedToNowPlusTheInterval) {
  auto owner = std::make_shared<Owner>();
  auto made = timer(10, owner, platform::Value(), true, [](platform::Timer&) {});
  platform::RunLoop::main().add(made);
  runTo(1);
  platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceDidWakeNotification);
  runTo(2.9);
  EXPECT_EQ(made->fireDate().sinceStart, durationFromSeconds(10));
  // The wake at 1 plus 2 seconds is 3, and 3 + 10 = 13; until then the first fire date of 10
  // stands.
  runTo(3);
  EXPECT_EQ(made->fireDate().sinceStart, durationFromSeconds(13));
  made->invalidate();
}

}  // namespace
}  // namespace Async
