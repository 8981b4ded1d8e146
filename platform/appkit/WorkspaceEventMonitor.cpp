#include "platform/appkit/WorkspaceEventMonitor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/coregraphics/CGDisplayConfiguration.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

namespace {

// Only the system's own sender speaks for the workspace: the owner of its well-known name.
constexpr const char* workspaceRule =
    "type='signal',sender='qv.platform.Workspace',path='/qv/platform/Workspace',interface='qv.platform.Workspace'";
// Only logind itself may say that the machine goes to sleep.
constexpr const char* logindRule =
    "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
    "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'";
constexpr const char* delayReason = "Finishes its work before the machine sleeps";

std::string errorText(int result) { return std::strerror(result < 0 ? -result : result); }

int millisecondsUntil(std::uint64_t deadlineUsec) {
  if (deadlineUsec == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t nowUsec =
      static_cast<std::uint64_t>(now.tv_sec) * 1000000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  std::uint64_t wait = deadlineUsec > nowUsec ? (deadlineUsec - nowUsec + 999) / 1000 : 0;
  return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

}  // namespace

struct WorkspaceSignalHandler {
  // The bus routes the name's signals by the rule, but the sender is checked here too: it must own
  // the workspace's name now, as root, or any process could stop charging with a forged sleep.
  static bool isFromSystemSender(sd_bus_message* message) {
    const char* sender = sd_bus_message_get_sender(message);
    sd_bus_creds* owner = nullptr;
    if (!sender || sd_bus_get_name_creds(sd_bus_message_get_bus(message), WorkspaceEventMonitor::interfaceName,
                                         SD_BUS_CREDS_UNIQUE_NAME | SD_BUS_CREDS_EUID, &owner) < 0)
      return false;
    const char* ownerName = nullptr;
    uid_t ownerUser = 1;
    bool isSystem = sd_bus_creds_get_unique_name(owner, &ownerName) >= 0 && ownerName &&
                    std::strcmp(ownerName, sender) == 0 && sd_bus_creds_get_euid(owner, &ownerUser) >= 0 &&
                    ownerUser == 0;
    sd_bus_creds_unref(owner);
    return isSystem;
  }

  static int onWorkspaceSignal(sd_bus_message* message, void* monitor, sd_bus_error*) {
    auto* self = static_cast<WorkspaceEventMonitor*>(monitor);
    const char* member = sd_bus_message_get_member(message);
    if (!member || !isFromSystemSender(message)) return 0;
    std::string_view name(member);
    if (name == WorkspaceEventMonitor::willSleepSignal) self->queue(WorkspaceEventMonitor::Event::willSleep);
    if (name == WorkspaceEventMonitor::didWakeSignal) self->queue(WorkspaceEventMonitor::Event::didWake);
    if (name == WorkspaceEventMonitor::displayReconfiguredSignal)
      self->queue(WorkspaceEventMonitor::Event::displayReconfigured);
    return 0;
  }

  static int onPrepareForSleep(sd_bus_message* message, void* monitor, sd_bus_error*) {
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) < 0) return 0;
    static_cast<WorkspaceEventMonitor*>(monitor)->queue(sleeping ? WorkspaceEventMonitor::Event::willSleep
                                                                 : WorkspaceEventMonitor::Event::didWake);
    return 0;
  }
};

std::unique_ptr<WorkspaceEventMonitor> WorkspaceEventMonitor::connectToSystemBus(const std::string& who) {
  sd_bus* bus = nullptr;
  if (int result = sd_bus_open_system(&bus); result < 0) {
    NSLog("workspace events: cannot connect to the system bus: " + errorText(result));
    return nullptr;
  }
  int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  std::unique_ptr<WorkspaceEventMonitor> monitor(new WorkspaceEventMonitor(bus, wakeFd, who));
  if (!monitor->listen()) return nullptr;
  monitor->takeSleepDelay();
  monitor->thread_ = std::thread([raw = monitor.get()] { raw->run(); });
  return monitor;
}

bool WorkspaceEventMonitor::startShared(const std::string& who) {
  static std::mutex starting;
  static WorkspaceEventMonitor* shared = nullptr;  // runs until the process ends
  std::lock_guard lock(starting);
  if (!shared) shared = connectToSystemBus(who).release();
  return shared != nullptr;
}

WorkspaceEventMonitor::WorkspaceEventMonitor(sd_bus* bus, int wakeFd, std::string who)
    : bus_(bus), wakeFd_(wakeFd), who_(std::move(who)) {}

WorkspaceEventMonitor::~WorkspaceEventMonitor() {
  stopping_ = true;
  std::uint64_t one = 1;
  [[maybe_unused]] auto ignored = write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  releaseSleepDelay();
  sd_bus_slot_unref(workspaceMatch_);
  sd_bus_slot_unref(logindMatch_);
  sd_bus_flush_close_unref(bus_);
  close(wakeFd_);
}

// Synchronous matches: once this returns, the bus routes every such signal to this monitor.
bool WorkspaceEventMonitor::listen() {
  int result =
      sd_bus_add_match(bus_, &workspaceMatch_, workspaceRule, &WorkspaceSignalHandler::onWorkspaceSignal, this);
  if (result >= 0)
    result = sd_bus_add_match(bus_, &logindMatch_, logindRule, &WorkspaceSignalHandler::onPrepareForSleep, this);
  if (result < 0) NSLog("workspace events: cannot listen on the system bus: " + errorText(result));
  return result >= 0;
}

void WorkspaceEventMonitor::run() {
  while (!stopping_) {
    int result;
    while ((result = sd_bus_process(bus_, nullptr)) > 0) {
    }
    if (result < 0) {
      NSLog("workspace events: the system bus failed: " + errorText(result));
      return;
    }
    // Outside the bus's processing: observers may take their time, and the delay lock is a bus call.
    std::vector<Event> events;
    events.swap(received_);
    for (Event event : events) handle(event);
    if (!waitForBus()) return;
  }
}

bool WorkspaceEventMonitor::waitForBus() {
  int events = sd_bus_get_events(bus_);
  if (events < 0) return false;
  std::uint64_t timeoutUsec = UINT64_MAX;
  sd_bus_get_timeout(bus_, &timeoutUsec);
  pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(events), 0}, {wakeFd_, POLLIN, 0}};
  if (poll(fds, 2, millisecondsUntil(timeoutUsec)) < 0 && errno != EINTR) return false;
  return true;
}

void WorkspaceEventMonitor::queue(Event event) { received_.push_back(event); }

void WorkspaceEventMonitor::handle(Event event) {
  switch (event) {
    case Event::willSleep:
      NotificationCenter::workspaceCenter().post(NSWorkspaceWillSleepNotification);
      releaseSleepDelay();  // the observers are done: the machine may sleep now
      break;
    case Event::didWake:
      takeSleepDelay();  // before the observers run, so that the next sleep waits again
      NotificationCenter::workspaceCenter().post(NSWorkspaceDidWakeNotification);
      break;
    case Event::displayReconfigured:
      CGDisplayPostMainDisplayReconfiguration();
      break;
  }
}

void WorkspaceEventMonitor::takeSleepDelay() {
  if (holdsSleepDelay()) return;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int result =
      sd_bus_call_method(bus_, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         "Inhibit", &error, &reply, "ssss", "sleep", who_.c_str(), delayReason, "delay");
  int fd = -1;
  if (result >= 0) result = sd_bus_message_read(reply, "h", &fd);
  // The reply owns the descriptor it carries; keep a copy of our own.
  if (result >= 0) sleepDelay_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // A bus without logind (the simulated Mac's) has no sleep to hold back: nothing to say then.
  if (result < 0 && !sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN))
    NSLog("workspace events: no delay lock on sleep: " +
          std::string(error.message ? error.message : errorText(result)));
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
}

void WorkspaceEventMonitor::releaseSleepDelay() {
  int fd = sleepDelay_.exchange(-1);
  if (fd >= 0) close(fd);
}

}  // namespace platform
