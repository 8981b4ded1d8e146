/*
 * Tests a manual clock, which moves only when told to, and a real clock, which runs steady time
 * multiplied by a scale, along with the saturating time arithmetic under both. A waitUntil call on
 * either clock ends at its deadline, on a wake signal or at an optional limit in real time. Where
 * a test needs a blocked waiter, it runs waitUntil on another thread and collects it through a
 * future.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RealClock.h"
#include "tests/platform/dispatch/Waiting.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testing::await;
using testing::isReady;

TEST(ManualClock, StartsAtZeroOnNewYear2026AndMovesTheWallClockAlong) {
  ManualClock clock;
  EXPECT_EQ(clock.now(), TimePoint{});
  // Unix seconds of 2026-01-01 00:00:00 UTC.
  EXPECT_EQ(clock.wallTime(), 1767225600.0);

  clock.advance(1500ms);
  EXPECT_EQ(clock.now().sinceStart, 1500ms);
  EXPECT_DOUBLE_EQ(clock.wallTime(), 1767225601.5);

  // A wall time that is set becomes the base for later advances: 1000 plus 2 s gives 1002. NaN is
  // ignored and leaves the old base in place.
  clock.setWallTime(1000.0);
  clock.advance(2s);
  EXPECT_DOUBLE_EQ(clock.wallTime(), 1002.0);
  clock.setWallTime(std::nan(""));
  EXPECT_DOUBLE_EQ(clock.wallTime(), 1002.0);
}

TEST(ManualClock, NeverRunsBackwardsAndSaturates) {
  ManualClock clock;
  clock.advance(5s);
  // A negative step, a zero step and a target in the past all leave the clock at 5 s.
  clock.advance(-2s);
  clock.advance(0s);
  clock.advanceTo(TimePoint{1s});
  EXPECT_EQ(clock.now().sinceStart, 5s);
  clock.advanceTo(TimePoint{7s});
  EXPECT_EQ(clock.now().sinceStart, 7s);
  // 7 s plus the largest duration would overflow, so the clock stops at never().
  clock.advance(Duration::max());
  EXPECT_EQ(clock.now(), TimePoint::never());
}

TEST(ManualClock, WaitEndsOnlyOnceTheClockPassesTheDeadline) {
  auto clock = std::make_shared<ManualClock>();
  WakeSignal wake;
  // It does not matter whether the thread is already waiting when the clock moves: the deadline is
  // a point on the clock, so a late starter still has 1 s to go at 4 s and returns at once at 5 s.
  auto waited = std::async(std::launch::async, [&] { clock->waitUntil(TimePoint{5s}, wake, std::nullopt); });
  clock->advance(4s);
  EXPECT_FALSE(isReady(waited));
  clock->advance(1s);
  await(waited);
}

TEST(Clock, WaitEndsWhenWokenOrAtTheRealLimit) {
  // With a deadline of never(), only the signal or the real limit can end the waits below, on
  // either kind of clock.
  const std::vector<std::shared_ptr<Clock>> clocks{std::make_shared<ManualClock>(), std::make_shared<RealClock>()};
  for (const auto& clock : clocks) {
    WakeSignal wake;
    auto woken = std::async(std::launch::async, [&] { clock->waitUntil(TimePoint::never(), wake, std::nullopt); });
    wake.signal();
    await(woken);

    // A signal given before the wait is kept for it.
    wake.signal();
    clock->waitUntil(TimePoint::never(), wake, std::nullopt);

    // The limit is steady time, so it ends the wait even on a manual clock that nobody advances.
    const auto limit = steady_clock::now() + 2ms;
    clock->waitUntil(TimePoint::never(), wake, limit);
    EXPECT_GE(steady_clock::now(), limit);
  }
}

TEST(TimeScale, ParsesAFinitePositiveNumberElseOne) {
  // The whole text has to be a number: "5x" and " 2" count as invalid although a prefix or the
  // rest would parse. "1e400" is beyond the range of a double and also gives 1.
  const struct {
    std::string text;
    double scale;
  } cases[] = {{"60", 60}, {"2.5", 2.5}, {"0.5", 0.5}, {"", 1},   {"abc", 1}, {"0", 1},
               {"-3", 1},  {"inf", 1},   {"nan", 1},   {"5x", 1}, {" 2", 1},  {"1e400", 1}};
  for (const auto& c : cases) EXPECT_EQ(parseTimeScale(c.text), c.scale) << '"' << c.text << '"';
}

TEST(RealClock, RunsAtItsTimeScale) {
  const RealClock clock(60);
  // Each clock reading is bracketed, which bounds the real time between the two: at least before1
  // - after0 and at most after1 - before0.
  const auto before0 = steady_clock::now();
  const TimePoint t0 = clock.now();
  const auto after0 = steady_clock::now();
  // Two real milliseconds are 120 ms at this scale, far more than the rounding allowed for below.
  while (steady_clock::now() - before0 < 2ms) {
  }
  const auto before1 = steady_clock::now();
  const TimePoint t1 = clock.now();
  const auto after1 = steady_clock::now();

  // Each reading was taken between its two steady-clock readings; 1 ns for the rounding of each.
  EXPECT_GE(t1 - t0 + 2ns, (before1 - after0) * 60);
  EXPECT_LE(t1 - t0, (after1 - before0) * 60 + 2ns);

  const double systemNow = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Taking the scaled time since the start off the wall time leaves the wall time at which the
  // clock started, only moments ago.
  EXPECT_NEAR(clock.wallTime() - secondsFromDuration(clock.now().sinceStart), systemNow, 1.0);
}

TEST(RealClock, TakesAnInvalidScaleAsOne) {
  for (const double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(RealClock(scale).timeScale(), 1.0) << scale;
  }
}

TEST(RealClock, WaitsScaledRealTime) {
  // At a scale of 1000 the 3 s wait takes 3 ms. The upper bound of 2 s leaves room for a slow
  // machine but still fails if the wait is not scaled.
  const RealClock clock(1000);
  WakeSignal wake;
  const auto start = steady_clock::now();
  const TimePoint deadline = clock.now() + 3s;
  clock.waitUntil(deadline, wake, std::nullopt);
  const auto waited = steady_clock::now() - start;
  EXPECT_GE(clock.now(), deadline);
  EXPECT_GE(waited, 3ms);
  EXPECT_LT(waited, 2s);
}

TEST(TimePoint, ArithmeticSaturatesAndSecondsConvertSafely) {
  EXPECT_EQ(TimePoint::never() + 5s, TimePoint::never());
  // The second addition would overflow below the minimum and stays there. In the next line the
  // difference is too large for a Duration and becomes the maximum.
  EXPECT_EQ(TimePoint{} + Duration::min() + Duration::min(), TimePoint{Duration::min()});
  EXPECT_EQ(TimePoint::never() - TimePoint{Duration::min()}, Duration::max());
  EXPECT_EQ(durationFromSeconds(0.5), 500ms);
  // NaN has no sensible duration and becomes zero; values out of range become the nearest end.
  EXPECT_EQ(durationFromSeconds(std::nan("")), Duration::zero());
  EXPECT_EQ(durationFromSeconds(1e300), Duration::max());
  EXPECT_EQ(durationFromSeconds(-1e300), Duration::min());
  EXPECT_DOUBLE_EQ(secondsFromDuration(2500ms), 2.5);
}

}  // namespace
}  // namespace platform
