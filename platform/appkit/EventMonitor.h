#pragma once
// NSEvent's event monitors. A global monitor sees events sent to other applications; local monitors
// see this application's events, in the order they were installed, each passing on the event it
// returns (none swallows it). An install answers a token, or null when the system refuses it; removing
// the token ends the monitor. The simulated Mac has no window server: tests and the UI driver send
// events through dispatchGlobal and dispatchLocal.

#include <functional>
#include <memory>
#include <optional>

#include "platform/appkit/NSEvent.h"
#include "platform/foundation/Object.h"

namespace platform {

class EventMonitor final : public Object {
 public:
  using GlobalHandler = std::function<void(const NSEvent&)>;
  using LocalHandler = std::function<std::optional<NSEvent>(const NSEvent&)>;

  static std::shared_ptr<Object> addGlobalMonitorForEvents(NSEventMask mask, GlobalHandler handler);
  static std::shared_ptr<Object> addLocalMonitorForEvents(NSEventMask mask, LocalHandler handler);
  // A token that is not a live monitor is ignored.
  static void removeMonitor(const std::shared_ptr<Object>& token);

  // Runs the global monitors whose mask has the event's type.
  static void dispatchGlobal(const NSEvent& event);
  // Runs the local monitors in order; what comes out goes on to the application (none: swallowed).
  static std::optional<NSEvent> dispatchLocal(const NSEvent& event);
  // Tests: while true, every install is refused.
  static void setRefusesInstalls(bool refuses);
  static std::size_t monitorCount();

  EventMonitor(bool global, NSEventMask mask, GlobalHandler globalHandler, LocalHandler localHandler);

 private:
  static std::shared_ptr<Object> install(std::shared_ptr<EventMonitor> monitor);

  const bool global_;
  const NSEventMask mask_;
  const GlobalHandler globalHandler_;
  const LocalHandler localHandler_;
};

}  // namespace platform
