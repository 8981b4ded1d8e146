#pragma once
// The simulated Mac's system events on the bus: "WillSleep", "DidWake" and "DisplayReconfigured"
// on path "/qv/platform/Workspace", interface "qv.platform.Workspace" (WorkspaceEventMonitor.h).

#include <memory>
#include <string>

struct sd_bus;

namespace powersim {

class BusEvents {
 public:
  // Connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS names a private one); null without one.
  static std::unique_ptr<BusEvents> connectToSystemBus();
  ~BusEvents();
  BusEvents(const BusEvents&) = delete;
  BusEvents& operator=(const BusEvents&) = delete;

  // The signal for "sleep", "wake" or "display"; false, with `error` set, for another name or when
  // the bus refuses it.
  bool emit(const std::string& event, std::string& error);

 private:
  explicit BusEvents(sd_bus* bus) : bus_(bus) {}
  sd_bus* bus_;
};

}  // namespace powersim
