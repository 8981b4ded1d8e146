/*
 * Owns one system bus connection and sends a signal without arguments for each known event name.
 * Connecting also claims the bus name, so an object exists only once both have succeeded.
 */
#include "tools/powersim/BusEvents.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <map>

namespace powersim {

namespace {

// As the workspace's monitor listens for them (platform/appkit/WorkspaceEventMonitor.h).
constexpr const char* objectPath = "/qv/platform/Workspace";
constexpr const char* interfaceName = "qv.platform.Workspace";

}  // namespace

std::unique_ptr<BusEvents> BusEvents::connectToSystemBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return nullptr;
  // The workspace's monitor takes these signals only from the owner of this name.
  if (sd_bus_request_name(bus, interfaceName, 0) < 0) {
    // The connection is open by now but has no owner yet, so it is released by hand.
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  return std::unique_ptr<BusEvents>(new BusEvents(bus));
}

BusEvents::~BusEvents() { sd_bus_flush_close_unref(bus_); }

bool BusEvents::emit(const std::string& event, std::string& error) {
  static const std::map<std::string, const char*> signals{
      {"sleep", "WillSleep"},
      {"wake", "DidWake"},
      {"display", "DisplayReconfigured"},
  };
  auto signal = signals.find(event);
  if (signal == signals.end()) {
    error = "unknown event " + event;
    return false;
  }
  int result = sd_bus_emit_signal(bus_, objectPath, interfaceName, signal->second, nullptr);
  // Emitting may only queue the message; flushing sends it before success is reported.
  if (result >= 0) result = sd_bus_flush(bus_);
  if (result < 0) {
    // sd-bus returns negative errno values, hence the sign change.
    error = std::string("the bus refused the signal: ") + std::strerror(-result);
    return false;
  }
  return true;
}

}  // namespace powersim
