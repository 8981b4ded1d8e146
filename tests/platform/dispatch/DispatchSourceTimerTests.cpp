/*
 * Tests one-shot and repeating timers. Nearly all run on the main queue with a manual clock, where
 * advanceAndRun steps through the deadlines and the recorded fire times are exact. A timer is made
 * suspended, so nothing fires before resume. Once it runs, schedule may be called again at any
 * time, even from the handler, and replaces what was pending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/platform/dispatch/Waiting.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Times = std::vector<Duration>;

// A timer on the main queue that notes the clock's time at every fire.
struct RecordingTimer {
  // The handler keeps this and a reference to dispatch, so a RecordingTimer must stay where it was
  // built and the dispatch object must outlive it.
  explicit RecordingTimer(ScopedManualDispatch& dispatch)
      : timer(DispatchSource::makeTimerSource(DispatchQueue::main())) {
    timer->setEventHandler([this, &dispatch] { fires.push_back(dispatch.clock().now().sinceStart); });
  }
  std::shared_ptr<DispatchSourceTimer> timer;
  Times fires;
};

TEST(DispatchSourceTimer, FiresAtEachDeadlineOfItsSchedule) {
  // A deadline that falls exactly on the end of the run still counts: every 5 s for 50 s gives ten
  // fires. Leeway does not shift a fire under the manual clock, and a zero interval means the same
  // as none.
  const struct {
    std::string name;
    Duration delay;
    std::optional<Duration> interval;
    Duration leeway;
    Duration runFor;
    Times fires;
  } cases[] = {
      {"every 5 s", 5s, 5s, 0s, 50s, {5s, 10s, 15s, 20s, 25s, 30s, 35s, 40s, 45s, 50s}},
      {"with leeway", 5s, 5s, 2s, 12s, {5s, 10s}},
      {"one-shot", 3s, std::nullopt, 0s, 10s, {3s}},
      {"zero interval is one-shot", 3s, 0s, 0s, 10s, {3s}},
      {"negative delay fires at once", -1s, std::nullopt, 0s, 1s, {0s}},
      {"out-of-range delay never fires", Duration::max(), 1s, 0s, 24h, {}},
  };
  for (const auto& c : cases) {
    ScopedManualDispatch dispatch;
    RecordingTimer recording(dispatch);
    recording.timer->schedule(c.delay, c.interval, c.leeway);
    recording.timer->resume();
    dispatch.advanceAndRun(c.runFor);
    EXPECT_EQ(recording.fires, c.fires) << c.name;
  }
}

TEST(DispatchSourceTimer, CancelledFromItsOwnHandlerNeverFiresAgain) {
  ScopedManualDispatch dispatch;
  RecordingTimer recording(dispatch);
  int cancelHandlerRuns = 0;
  recording.timer->setEventHandler([&] {
    recording.fires.push_back(dispatch.clock().now().sinceStart);
    if (recording.fires.size() == 3) recording.timer->cancel();
  });
  recording.timer->setCancelHandler([&] { ++cancelHandlerRuns; });
  recording.timer->schedule(5s, 5s);
  recording.timer->resume();
  dispatch.advanceAndRun(60s);
  // Cancelling is final: a second cancel does not run the cancel handler again, and neither
  // schedule nor resume brings the timer back.
  recording.timer->cancel();
  recording.timer->schedule(1s, 1s);
  recording.timer->resume();
  dispatch.advanceAndRun(10s);
  EXPECT_EQ(recording.fires, (Times{5s, 10s, 15s}));
  EXPECT_EQ(cancelHandlerRuns, 1);
  EXPECT_TRUE(recording.timer->isCancelled());
}

TEST(DispatchSourceTimer, ReschedulingReplacesTheOldSchedule) {
  ScopedManualDispatch dispatch;
  RecordingTimer recording(dispatch);
  recording.timer->schedule(5s, 5s);
  recording.timer->resume();
  dispatch.advanceAndRun(7s);
  // The delay counts from the present 7 s, giving a fire at 8 s. There is no interval, and the old
  // fire due at 10 s is dropped.
  recording.timer->schedule(1s);
  dispatch.advanceAndRun(20s);
  EXPECT_EQ(recording.fires, (Times{5s, 8s}));

  // From inside the handler too: the next fire follows the new schedule only.
  recording.timer->setEventHandler([&] {
    recording.fires.push_back(dispatch.clock().now().sinceStart);
    // Each fire sets the next one 2 s ahead, before the 3 s interval or the outer 10 s interval
    // can take effect, hence 32, 34 and 36 s.
    recording.timer->schedule(2s, 3s);
  });
  // A TimePoint is a fixed point on the clock, unlike a delay: the clock is at 27 s here, so the
  // first fire comes 3 s later.
  recording.timer->schedule(TimePoint{30s}, 10s);
  dispatch.advanceAndRun(10s);
  EXPECT_EQ(recording.fires, (Times{5s, 8s, 30s, 32s, 34s, 36s}));
}

TEST(DispatchSourceTimer, MissedIntervalsFireOnceAndKeepTheGrid) {
  ScopedManualDispatch dispatch;
  RecordingTimer recording(dispatch);
  recording.timer->schedule(5s, 5s);
  recording.timer->resume();
  // Advancing the clock alone runs no blocks, so the deadlines at 5, 10, 15 and 20 s pass
  // unserved. They merge into one fire at 23 s, and the next is at 25 s, not 28 s.
  dispatch.clock().advance(23s);
  dispatch.runUntilIdle();
  EXPECT_EQ(recording.fires, Times{23s});
  dispatch.advanceAndRun(7s);
  EXPECT_EQ(recording.fires, (Times{23s, 25s, 30s}));

  // A clock run to its very end fires once more, then has no later deadline to offer.
  dispatch.clock().advance(Duration::max());
  // The return value counts the blocks run. A next deadline would lie beyond the end of time; were
  // it clamped to the end, the timer would be due again and again.
  EXPECT_EQ(dispatch.runUntilIdle(), 1u);
}

TEST(DispatchSourceTimer, SuspendedTimerHoldsItsFireUntilResumed) {
  ScopedManualDispatch dispatch;
  RecordingTimer recording(dispatch);
  recording.timer->schedule(5s, 5s);
  dispatch.advanceAndRun(12s);  // made suspended: nothing yet
  EXPECT_TRUE(recording.fires.empty());

  recording.timer->resume();
  // The fires missed while suspended are delivered as one, at the present 12 s; the next ones keep
  // to multiples of 5 s.
  dispatch.runUntilIdle();
  dispatch.advanceAndRun(8s);
  EXPECT_EQ(recording.fires, (Times{12s, 15s, 20s}));

  // Suspensions nest; a resume beyond them is ignored.
  recording.timer->resume();
  recording.timer->suspend();
  recording.timer->suspend();
  dispatch.advanceAndRun(10s);
  // One of the two suspensions is still in force, so the clock runs on to 40 s without a fire.
  recording.timer->resume();
  dispatch.advanceAndRun(10s);
  EXPECT_EQ(recording.fires, (Times{12s, 15s, 20s}));
  // The last suspension ends here, at 40 s: the held fire comes at once and the next at 45 s.
  recording.timer->resume();
  dispatch.runUntilIdle();
  dispatch.advanceAndRun(5s);
  EXPECT_EQ(recording.fires, (Times{12s, 15s, 20s, 40s, 45s}));
}

TEST(DispatchSourceTimer, StopsFiringOnceTheLastReferenceIsGone) {
  ScopedManualDispatch dispatch;
  int fires = 0;
  auto timer = DispatchSource::makeTimerSource(DispatchQueue::main());
  timer->setEventHandler([&] { ++fires; });
  timer->schedule(1s, 1s);
  timer->resume();
  dispatch.advanceAndRun(2s);
  // The handler does not hold the timer, so this drops the last reference. The timer stops without
  // a cancel, after its fires at 1 s and 2 s.
  timer.reset();
  dispatch.advanceAndRun(10s);
  EXPECT_EQ(fires, 2);
}

TEST(DispatchSourceTimer, TimerOnASerialQueueFollowsTheManualClock) {
  ScopedManualDispatch dispatch;
  const auto queue = DispatchQueue::makeSerial("timers");
  std::promise<Duration> fired;
  auto firedAt = fired.get_future();
  const auto timer = DispatchSource::makeTimerSource(queue);
  timer->setEventHandler([&] {
    // Cancelling comes before set_value, because the test may go on and release the timer as soon
    // as the promise is fulfilled.
    timer->cancel();
    fired.set_value(dispatch.clock().now().sinceStart);
  });
  timer->schedule(5s);
  timer->resume();
  dispatch.advanceAndRun(4s);
  // Lets a fire that was queued too early run before the check, so that it cannot slip by
  // unnoticed.
  queue->sync([] {});
  EXPECT_FALSE(testing::isReady(firedAt));
  dispatch.advanceAndRun(1s);
  EXPECT_GE(testing::await(firedAt), 5s);
}

}  // namespace
}  // namespace platform
