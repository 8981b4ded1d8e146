/*
 * Pumps the current main queue on the calling thread under different stopping rules: never, when
 * idle, at a real-time limit, or when a condition holds.
 */
#include "platform/dispatch/DispatchMain.h"

#include "platform/dispatch/DispatchContext.h"

namespace platform {

namespace {

std::shared_ptr<MainQueue> mainQueue() { return DispatchContext::current()->mainQueue(); }

RealTime realTimeAfter(Duration realTime) {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(realTime);
}

}  // namespace

void dispatchMain() {
  const auto queue = mainQueue();
  // The loop starts over should runUntil return, because a noreturn function must not.
  for (;;) queue->runUntil([] { return false; }, std::nullopt);
}

std::size_t runMainQueueUntilIdle() { return mainQueue()->runUntilIdle(); }

std::size_t runMainQueueFor(Duration realTime) {
  return mainQueue()->runUntil([] { return false; }, realTimeAfter(realTime));
}

bool runMainQueueUntil(const std::function<bool()>& done, Duration realTimeout) {
  mainQueue()->runUntil(done, realTimeAfter(realTimeout));
  // Asked once more, because the result of runUntil is not used to tell success from a timeout.
  return done();
}

}  // namespace platform
