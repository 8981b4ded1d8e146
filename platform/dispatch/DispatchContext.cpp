/*
 * Keeps the process's one dispatch context behind a mutex and builds the real one when it is first
 * needed. The main queue and the background timeline of a context share its clock. Callers get a
 * shared pointer, so a context they hold stays alive after another has replaced it.
 */
#include "platform/dispatch/DispatchContext.h"

#include <mutex>
#include <utility>

#include "platform/dispatch/RealClock.h"

namespace platform {

namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<DispatchContext> context;
};

// Never destroyed, like every process-wide singleton: worker threads may use it while the process exits.
Installed& installed() {
  static auto* state = new Installed;
  return *state;
}

// With the state's mutex held.
std::shared_ptr<DispatchContext>& installedContext(Installed& state) {
  if (!state.context) {
    state.context = std::make_shared<DispatchContext>(std::make_shared<RealClock>(timeScaleFromEnvironment()));
  }
  return state.context;
}

}  // namespace

// clock_ must stay declared before the other two members, which are built from it.
DispatchContext::DispatchContext(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)),
      mainQueue_(std::make_shared<MainQueue>(clock_)),
      backgroundTimeline_(std::make_shared<TimelineThread>(clock_)) {}

std::shared_ptr<DispatchContext> DispatchContext::current() {
  auto& state = installed();
  std::lock_guard lock(state.mutex);
  return installedContext(state);
}

std::shared_ptr<DispatchContext> DispatchContext::install(std::shared_ptr<DispatchContext> context) {
  auto& state = installed();
  std::lock_guard lock(state.mutex);
  // If nothing is installed yet, the real context is made here, so the caller gets one it can put
  // back later.
  return std::exchange(installedContext(state), std::move(context));
}

void DispatchContext::shutDown() {
  mainQueue_->close();
  backgroundTimeline_->stop();
}

}  // namespace platform
