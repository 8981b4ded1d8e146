/*
 * Installs a dispatch context built on a manual clock and pumps its main queue; the members'
 * declaration order matters, since each is built from the one before.
 */
#include "platform/dispatch/ScopedManualDispatch.h"

#include "platform/dispatch/DispatchContext.h"

namespace platform {

ScopedManualDispatch::ScopedManualDispatch()
    : clock_(std::make_shared<ManualClock>()),
      context_(std::make_shared<DispatchContext>(clock_)),
      previous_(DispatchContext::install(context_)) {}

ScopedManualDispatch::~ScopedManualDispatch() {
  // The previous context is back in place before this one shuts down.
  DispatchContext::install(previous_);
  context_->shutDown();
}

std::size_t ScopedManualDispatch::advanceAndRun(Duration duration) {
  return context_->mainQueue()->advanceAndRun(*clock_, duration);
}

std::size_t ScopedManualDispatch::runUntilIdle() { return context_->mainQueue()->runUntilIdle(); }

}  // namespace platform
