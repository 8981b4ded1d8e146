#pragma once
// The system events of the workspace, from the machine's bus: sleep and wake become
// NSWorkspaceWillSleepNotification and NSWorkspaceDidWakeNotification on the workspace centre, a
// display change becomes a main-display reconfiguration (CGDisplayConfiguration.h). Both kinds are
// delivered synchronously on the monitor's own thread, so a will-sleep observer has done its work
// when the post returns.
//
// Sources, on the system bus (DBUS_SYSTEM_BUS_ADDRESS names a private one):
// - the simulated Mac's signals "WillSleep", "DidWake" and "DisplayReconfigured" (no arguments) on
//   path "/qv/platform/Workspace", interface "qv.platform.Workspace", from the owner of the
//   well-known name "qv.platform.Workspace" (powersim), which must run as root; any other
//   sender's are ignored;
// - on a real Linux machine, logind's "PrepareForSleep" (true: will sleep, false: did wake), from
//   logind only. While awake the monitor holds a logind delay lock on sleep, so the machine waits
//   (up to logind's delay limit) until the will-sleep observers are done; it lets the lock go after
//   that post and takes a new one on wake. Without logind there is no lock and nothing to wait for.
//
// Nothing is started at load time: a program that wants these events starts the monitor.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace platform {

class WorkspaceEventMonitor {
 public:
  static constexpr const char* objectPath = "/qv/platform/Workspace";
  static constexpr const char* interfaceName = "qv.platform.Workspace";
  static constexpr const char* willSleepSignal = "WillSleep";
  static constexpr const char* didWakeSignal = "DidWake";
  static constexpr const char* displayReconfiguredSignal = "DisplayReconfigured";

  // Connects to the system bus and starts listening; null when the bus cannot be reached.
  // `who` names this program in logind's list of inhibitors.
  static std::unique_ptr<WorkspaceEventMonitor> connectToSystemBus(const std::string& who);
  // The process's monitor, started on the first call and kept until the process ends; later calls
  // only report whether it runs.
  static bool startShared(const std::string& who);

  ~WorkspaceEventMonitor();
  WorkspaceEventMonitor(const WorkspaceEventMonitor&) = delete;
  WorkspaceEventMonitor& operator=(const WorkspaceEventMonitor&) = delete;

  // Whether logind's delay lock is held now.
  bool holdsSleepDelay() const { return sleepDelay_.load() >= 0; }

 private:
  enum class Event { willSleep, didWake, displayReconfigured };
  friend struct WorkspaceSignalHandler;

  WorkspaceEventMonitor(sd_bus* bus, int wakeFd, std::string who);
  bool listen();
  void run();
  bool waitForBus();
  void queue(Event event);
  void handle(Event event);
  void takeSleepDelay();
  void releaseSleepDelay();

  sd_bus* bus_;  // used only by the monitor's thread once it runs
  sd_bus_slot* workspaceMatch_ = nullptr;
  sd_bus_slot* logindMatch_ = nullptr;
  const int wakeFd_;
  const std::string who_;
  std::atomic<int> sleepDelay_{-1};
  std::vector<Event> received_;  // filled while the bus is processed
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform
