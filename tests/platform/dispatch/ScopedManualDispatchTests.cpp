/*
 * Checks that a scoped manual dispatch swaps the shared clock and the main queue for its own, that
 * such scopes nest, and that each puts the former pair back when it ends. A second test leaves
 * timers and blocks pending at the end of a scope and checks that none of them runs later, even
 * when a following scope advances its clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(ScopedManualDispatch, InstallsAManualClockAndMainQueueAndRestoresThePrevious) {
  const auto outerClock = Clock::shared();
  const auto outerMain = DispatchQueue::main();
  {
    ScopedManualDispatch outer;
    EXPECT_EQ(Clock::shared().get(), &outer.clock());
    const auto manualMain = DispatchQueue::main();
    EXPECT_NE(manualMain, outerMain);
    {
      ScopedManualDispatch inner;
      EXPECT_EQ(Clock::shared().get(), &inner.clock());
      EXPECT_NE(DispatchQueue::main(), manualMain);
    }
    EXPECT_EQ(Clock::shared().get(), &outer.clock());
    EXPECT_EQ(DispatchQueue::main(), manualMain);
  }
  EXPECT_EQ(Clock::shared(), outerClock);
  EXPECT_EQ(DispatchQueue::main(), outerMain);
}

TEST(ScopedManualDispatch, EndingWithWorkPendingDropsItSafely) {
  int ran = 0;
  std::shared_ptr<DispatchSourceTimer> survivingTimer;
  std::shared_ptr<DispatchQueue> endedMain;
  // Created before any manual dispatch exists and still held after the first one ends, so it shows
  // that delayed work on an ordinary serial queue is dropped as well.
  const auto serial = DispatchQueue::makeSerial("pending");
  {
    ScopedManualDispatch dispatch;
    endedMain = DispatchQueue::main();
    survivingTimer = DispatchSource::makeTimerSource(endedMain);
    survivingTimer->setEventHandler([&] { ++ran; });
    survivingTimer->schedule(1s, 1s);
    survivingTimer->resume();
    const auto serialTimer = DispatchSource::makeTimerSource(serial);
    serialTimer->setEventHandler([&] { ++ran; });
    serialTimer->schedule(1s, 1s);
    serialTimer->resume();
    endedMain->async([&] { ++ran; });
    endedMain->asyncAfter(1s, [&] { ++ran; });
    serial->asyncAfter(1s, [&] { ++ran; });
  }
  // The pending deadlines are 1s, so moving a new manual clock by 10s would bring out anything
  // carried over from the ended scope.
  ScopedManualDispatch next;
  next.advanceAndRun(10s);
  // A block sent to the ended main queue is dropped without an error, but sync has a caller
  // waiting for the outcome, so it throws instead.
  endedMain->async([&] { ++ran; });
  EXPECT_THROW(endedMain->sync([&] { ++ran; }), std::future_error);
  survivingTimer->schedule(1s);
  next.advanceAndRun(10s);
  // The serial queue runs its blocks in order, so this empty one returns only after any stray
  // earlier block has counted itself in ran.
  serial->sync([] {});
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace platform
