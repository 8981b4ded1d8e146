#pragma once
// Running the main queue. A daemon parks its main thread in dispatchMain(); tests and tools pump the
// main queue themselves with the other functions (on a manual clock, see ScopedManualDispatch).

#include <cstddef>
#include <functional>

#include "platform/dispatch/TimePoint.h"

namespace platform {

// Runs the main queue on the calling thread for the rest of the process's life.
[[noreturn]] void dispatchMain();
// Runs ready blocks and due timers until nothing is ready now; returns how many blocks ran.
std::size_t runMainQueueUntilIdle();
// Runs the main queue for `realTime` of real time (not clock time), waiting for work in between;
// returns how many blocks ran. For tests that talk to other processes.
std::size_t runMainQueueFor(Duration realTime);
// Runs the main queue until `done()` holds, or at most `realTimeout` of real time; returns `done()`.
// `done()` is looked at after each round of main-queue work, so it should turn true in a block.
bool runMainQueueUntil(const std::function<bool()>& done, Duration realTimeout);

}  // namespace platform
