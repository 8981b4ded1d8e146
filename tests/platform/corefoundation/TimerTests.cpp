/*
 * Checks repeating and one-shot timers on a clock that the tests advance by hand, so nothing
 * sleeps. A timer from Timer::make stays idle until it is added to the main run loop, while
 * scheduledTimer needs no such step; advancing the clock and running the queue fires what is due.
 * The run loop keeps a repeating timer alive until it is invalidated.
 */
#include "platform/corefoundation/Timer.h"

#include <gtest/gtest.h>

#include "platform/corefoundation/RunLoop.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Target : Object {
  int fired = 0;
};

void countFire(Object& target, Timer&) { ++static_cast<Target&>(target).fired; }

TEST(TimerTest, RepeatsOnItsGridOnceScheduled) {
  ScopedManualDispatch dispatch;
  auto target = std::make_shared<Target>();
  auto timer = Timer::make(5, target, countFire, Value(), true);
  dispatch.advanceAndRun(seconds(10));
  EXPECT_EQ(target->fired, 0) << "not scheduled yet";
  RunLoop::main().add(timer);
  dispatch.advanceAndRun(seconds(4));
  EXPECT_EQ(target->fired, 1) << "its fire date had passed when it was added";
  dispatch.advanceAndRun(seconds(5));
  // Firings stay on multiples of 5 s from creation: the late one did not shift the grid, so the
  // next came at 15 s, before the clock reached 19 s.
  EXPECT_EQ(target->fired, 2);
  dispatch.clock().advance(seconds(60));  // missed firings are dropped
  dispatch.runUntilIdle();
  // The clock jumped from 19 s to 79 s, past twelve grid points, yet only one firing makes up for
  // them.
  EXPECT_EQ(target->fired, 3);
  EXPECT_GT(timer->fireDate(), dispatch.clock().now());
  timer->invalidate();
}

TEST(TimerTest, SetFireDateMovesTheNextFiring) {
  ScopedManualDispatch dispatch;
  int fired = 0;
  auto timer = Timer::scheduledTimer(5, true, [&](Timer&) { ++fired; });
  timer->setFireDate(dispatch.clock().now() + seconds(20));
  dispatch.advanceAndRun(seconds(19));
  EXPECT_EQ(fired, 0);
  dispatch.advanceAndRun(seconds(1));
  EXPECT_EQ(fired, 1);
  // The new date also moves the grid: after 20 s the next firing is at 25 s.
  dispatch.advanceAndRun(seconds(5));
  EXPECT_EQ(fired, 2);
  timer->invalidate();
}

TEST(TimerTest, OneShotIsInvalidatedAfterFiringAndReleasesItsTarget) {
  ScopedManualDispatch dispatch;
  auto target = std::make_shared<Target>();
  std::weak_ptr<Target> weak = target;
  auto timer = Timer::make(0.5, target, countFire, Value("info"), false);
  target.reset();
  RunLoop::main().add(timer);
  // A one-shot timer reports no interval, whatever delay it was given.
  EXPECT_EQ(timer->timeInterval(), 0);
  EXPECT_EQ(timer->userInfo(), Value("info"));
  ASSERT_FALSE(weak.expired()) << "a timer holds its target";
  dispatch.advanceAndRun(milliseconds(500));
  EXPECT_FALSE(timer->isValid());
  // The target is let go although the test still holds the timer itself.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST(TimerTest, InvalidatingFromItsOwnActionStopsIt) {
  ScopedManualDispatch dispatch;
  int fired = 0;
  auto timer = Timer::scheduledTimer(1, true, [&](Timer& t) {
    ++fired;
    t.invalidate();
  });
  timer.reset();  // the run loop keeps it
  dispatch.advanceAndRun(seconds(5));
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace platform
