/*
 * Runs a WorkspaceEventMonitor on a private bus and plays the programs that send it sleep, wake
 * and display signals. A peer emits a signal, the monitor turns it into a workspace notification
 * or display callback, and Arrivals records it for the test thread to wait on. Arrivals is made
 * before the monitor so that nothing is missed, and the fake logind must be serving before the
 * monitor connects, since that is when the sleep lock is taken.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/appkit/WorkspaceEventMonitor.h"
#include "platform/coregraphics/CGDisplayConfiguration.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/PrivateBus.h"

namespace platform {
namespace {

// Real time only bounds a lost signal; nothing here waits for the simulated clock.
constexpr auto patience = std::chrono::seconds(10);

// What reaches the workspace centre and the display callbacks, in order, with a check made by a
// will-sleep observer while it runs.
class Arrivals {
 public:
  // Registers its own address with the centre and the display callbacks, so the object must stay
  // where it is until the destructor has unregistered it.
  explicit Arrivals(std::function<void()> duringWillSleep = nullptr) : duringWillSleep_(std::move(duringWillSleep)) {
    for (const char* name : {NSWorkspaceWillSleepNotification, NSWorkspaceDidWakeNotification}) {
      tokens_.push_back(
          NotificationCenter::workspaceCenter().addObserver(name, Value(), [this](const Notification& notification) {
            // Runs before the name is added. Once waitFor has returned the will-sleep name, the
            // result of the check is therefore ready to read.
            if (notification.name == NSWorkspaceWillSleepNotification && duringWillSleep_) duringWillSleep_();
            add(notification.name);
          }));
    }
    CGDisplayRegisterReconfigurationCallback(&onDisplay, this);
  }
  ~Arrivals() {
    CGDisplayRemoveReconfigurationCallback(&onDisplay, this);
    for (const auto& token : tokens_) NotificationCenter::workspaceCenter().removeObserver(*token);
  }

  // Returns a copy of what has arrived once there are at least this many names. When time runs out
  // it returns the shorter list, so a lost signal shows as a failed comparison and not as a hang.
  std::vector<std::string> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, patience, [&] { return names_.size() >= count; });
    return names_;
  }

 private:
  static void onDisplay(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void* self) {
    static_cast<Arrivals*>(self)->add("display " + std::to_string(flags));
  }
  // May be called from a thread other than the test's, hence the lock and the wake-up of waitFor.
  void add(std::string name) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(name));
    arrived_.notify_all();
  }

  std::function<void()> duringWillSleep_;
  std::vector<std::shared_ptr<Object>> tokens_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> names_;
};

// A connection of its own on the test's bus, for sending signals as some other program would.
class BusPeer {
 public:
  // Opens a new connection instead of sharing the thread's default one, so that each peer has its
  // own sender name on the bus.
  BusPeer() { EXPECT_GE(sd_bus_open_system(&bus_), 0); }
  ~BusPeer() { sd_bus_flush_close_unref(bus_); }

  void emit(const char* path, const char* interface, const char* member) {
    std::lock_guard lock(busMutex_);
    EXPECT_GE(sd_bus_emit_signal(bus_, path, interface, member, nullptr), 0);
    // sd-bus may keep a message queued; flushing sends it before this returns, which the tests on
    // order count on.
    sd_bus_flush(bus_);
  }
  void prepareForSleep(bool sleeping) {
    std::lock_guard lock(busMutex_);
    // sd-bus reads a "b" argument as an int, hence the cast.
    EXPECT_GE(sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                                 "b", static_cast<int>(sleeping)),
              0);
    sd_bus_flush(bus_);
  }

 protected:
  sd_bus* bus_ = nullptr;
  std::mutex busMutex_;  // sd-bus connections are not thread-safe
};

// The simulated Mac as the workspace's system sender: the owner of its well-known name.
class SystemSender : public BusPeer {
 public:
  // The base class has already opened the connection. With flags 0 the request fails if another
  // peer owns the name, and the check reports that.
  SystemSender() { EXPECT_GE(sd_bus_request_name(bus_, WorkspaceEventMonitor::interfaceName, 0), 0); }
};

// logind as far as sleep is concerned: it hands out delay locks (the write end of a pipe, whose read
// end it keeps to see when the lock is let go) and announces sleep and wake.
class FakeLogind : public BusPeer {
 public:
  // Copies share one descriptor, which ~FakeLogind closes. A copy is of no use after that.
  struct Inhibitor {
    std::vector<std::string> arguments;
    int lockEnd;  // read end: end of file once the holder has closed the lock
  };

  // The object is added before the name is requested, so a client that sees the name can already
  // call it. The thread starts last, when the connection and the wake descriptor are ready for it.
  FakeLogind() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    EXPECT_GE(sd_bus_add_object(bus_, nullptr, "/org/freedesktop/login1", &FakeLogind::onCall, this), 0);
    EXPECT_GE(sd_bus_request_name(bus_, "org.freedesktop.login1", 0), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeLogind() {
    // The flag is set before the wake-up, so the woken loop sees it. The thread is joined before
    // the descriptors are closed and before the base class drops the connection that the thread
    // uses.
    stopping_ = true;
    wake();
    thread_.join();
    for (const auto& inhibitor : inhibitors_) close(inhibitor.lockEnd);
    close(wakeFd_);
  }

  std::vector<Inhibitor> inhibitors() {
    std::lock_guard lock(stateMutex_);
    return inhibitors_;
  }

  // Nothing is ever written to the pipe, so a poll without waiting returns 0 while a write end is
  // open. After the last one closes, the hang-up makes it return 1.
  static bool isHeld(const Inhibitor& inhibitor) {
    pollfd fd{inhibitor.lockEnd, POLLIN, 0};
    return poll(&fd, 1, 0) == 0;
  }
  static bool waitUntilLetGo(const Inhibitor& inhibitor) {
    pollfd fd{inhibitor.lockEnd, POLLIN, 0};
    return poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) == 1;
  }

 private:
  // Runs on the serving thread inside sd_bus_process, with busMutex_ held, and takes stateMutex_
  // inside it. Code that needs both must keep that order. Returning 0 leaves other calls
  // unhandled.
  static int onCall(sd_bus_message* message, void* self, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(message, "org.freedesktop.login1.Manager", "Inhibit")) return 0;
    const char *what, *who, *why, *mode;
    if (sd_bus_message_read(message, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
    int lock[2];
    if (pipe2(lock, O_CLOEXEC) != 0) return -errno;
    auto* logind = static_cast<FakeLogind*>(self);
    {
      std::lock_guard state(logind->stateMutex_);
      // Recorded before the reply is sent, so a client that has its lock is already in the list.
      // The strings belong to the message and are copied here.
      logind->inhibitors_.push_back({{what, who, why, mode}, lock[0]});
    }
    int result = sd_bus_reply_method_return(message, "h", lock[1]);  // the reply carries a copy
    // While this end stayed open, the read end would never report that the client had let go.
    close(lock[1]);
    return result;
  }

  void wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = write(wakeFd_, &one, sizeof one);
  }

  // Handles what is pending under the lock but polls without it, so the test thread can emit
  // signals meanwhile. The 100 ms limit brings the loop round even when neither descriptor stirs.
  void serve() {
    while (!stopping_) {
      pollfd fds[2];
      {
        std::lock_guard lock(busMutex_);
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        fds[0] = {sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0};
      }
      fds[1] = {wakeFd_, POLLIN, 0};
      poll(fds, 2, 100);
      std::uint64_t count;
      // Resets the wake counter. The descriptor is non-blocking, so this returns at once when
      // there was no wake-up.
      [[maybe_unused]] auto ignored = read(wakeFd_, &count, sizeof count);
    }
  }

  const int wakeFd_;
  std::mutex stateMutex_;
  std::vector<Inhibitor> inhibitors_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

class WorkspaceEventMonitorTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a bus.
  void SetUp() override { ASSERT_TRUE(bus.isRunning()); }

  std::unique_ptr<WorkspaceEventMonitor> connect() {
    auto monitor = WorkspaceEventMonitor::connectToSystemBus("QVTest");
    EXPECT_TRUE(monitor);
    return monitor;
  }

  testsupport::PrivateBus bus;
};

TEST_F(WorkspaceEventMonitorTest, TheSimulatedMacsEventsReachTheWorkspaceAndTheDisplayCallbacks) {
  Arrivals arrivals;
  auto monitor = connect();
  EXPECT_FALSE(monitor->holdsSleepDelay()) << "a bus without logind has no sleep to hold back";

  // Takes the name after the monitor has connected, so the monitor must notice an owner that
  // appears later.
  SystemSender simulator;
  for (const char* signal : {WorkspaceEventMonitor::willSleepSignal, WorkspaceEventMonitor::didWakeSignal,
                             WorkspaceEventMonitor::displayReconfiguredSignal, "SomethingElse"})
    simulator.emit(WorkspaceEventMonitor::objectPath, WorkspaceEventMonitor::interfaceName, signal);
  simulator.emit(WorkspaceEventMonitor::objectPath, WorkspaceEventMonitor::interfaceName,
                 WorkspaceEventMonitor::didWakeSignal);

  // Five signals give five entries: the display signal causes two callbacks, with flags 1 and then
  // 4104 (4096 + 8), and "SomethingElse" causes none. The closing wake shows that the unknown
  // signal did not stop the monitor.
  EXPECT_EQ(arrivals.waitFor(5),
            (std::vector<std::string>{NSWorkspaceWillSleepNotification, NSWorkspaceDidWakeNotification, "display 1",
                                      "display 4104", NSWorkspaceDidWakeNotification}));
}

TEST_F(WorkspaceEventMonitorTest, LogindWaitsForTheWillSleepObserversAndTheLockComesBackOnWake) {
  FakeLogind logind;
  std::atomic<bool> heldWhileObserving{false};
  // Looks at the lock from inside the observer; by the time the test thread could look, it may
  // have been let go.
  Arrivals arrivals([&] { heldWhileObserving = FakeLogind::isHeld(logind.inhibitors().at(0)); });
  auto monitor = connect();
  ASSERT_EQ(logind.inhibitors().size(), 1u);
  EXPECT_EQ(logind.inhibitors()[0].arguments,
            (std::vector<std::string>{"sleep", "QVTest", "Finishes its work before the machine sleeps", "delay"}));
  EXPECT_TRUE(monitor->holdsSleepDelay());

  logind.prepareForSleep(true);
  EXPECT_EQ(arrivals.waitFor(1), (std::vector<std::string>{NSWorkspaceWillSleepNotification}));
  EXPECT_TRUE(heldWhileObserving) << "the machine must not sleep before the observers are done";
  EXPECT_TRUE(FakeLogind::waitUntilLetGo(logind.inhibitors()[0])) << "after them it may";
  EXPECT_FALSE(monitor->holdsSleepDelay());

  logind.prepareForSleep(false);
  EXPECT_EQ(arrivals.waitFor(2),
            (std::vector<std::string>{NSWorkspaceWillSleepNotification, NSWorkspaceDidWakeNotification}));
  // Read without a further wait, so the monitor must have its new lock before it posts the wake.
  ASSERT_EQ(logind.inhibitors().size(), 2u);
  EXPECT_TRUE(FakeLogind::isHeld(logind.inhibitors()[1]));
  EXPECT_TRUE(monitor->holdsSleepDelay());

  monitor.reset();
  EXPECT_TRUE(FakeLogind::waitUntilLetGo(logind.inhibitors()[1])) << "a stopped monitor holds nothing back";
}

TEST_F(WorkspaceEventMonitorTest, OnlyLogindMaySayTheMachineSleeps) {
  Arrivals arrivals;
  auto monitor = connect();
  // Owns the workspace's name but not logind's, so its sleep announcement must be ignored.
  SystemSender impostor;
  impostor.prepareForSleep(true);
  // Sent after the forged signal on the same connection, so it arrives after it.
  impostor.emit(WorkspaceEventMonitor::objectPath, WorkspaceEventMonitor::interfaceName,
                WorkspaceEventMonitor::didWakeSignal);
  // That nothing came cannot be waited for, so the later wake marks the end. Had the forged signal
  // passed, will-sleep would be first in the list.
  EXPECT_EQ(arrivals.waitFor(1), (std::vector<std::string>{NSWorkspaceDidWakeNotification}));
}

TEST_F(WorkspaceEventMonitorTest, WorkspaceSignalsCountOnlyFromTheOwnerOfTheWorkspacesName) {
  Arrivals arrivals;
  auto monitor = connect();
  BusPeer forger;
  forger.emit(WorkspaceEventMonitor::objectPath, WorkspaceEventMonitor::interfaceName,
              WorkspaceEventMonitor::willSleepSignal);
  // The name has no owner at all when the forger sends; it gets one here.
  SystemSender system;
  system.emit(WorkspaceEventMonitor::objectPath, WorkspaceEventMonitor::interfaceName,
              WorkspaceEventMonitor::didWakeSignal);
  // The forger's signal went out first; only the system's arrives.
  EXPECT_EQ(arrivals.waitFor(1), (std::vector<std::string>{NSWorkspaceDidWakeNotification}));
}

}  // namespace
}  // namespace platform
