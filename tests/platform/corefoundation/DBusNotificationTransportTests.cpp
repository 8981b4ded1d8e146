/*
 * Runs the notification centres over a real D-Bus daemon private to each test. The fixture starts
 * the bus, connects a transport to it and installs that for the centres. A Received is registered
 * before anything is posted, is filled on the bus thread and is waited for on the test thread. The
 * posts come from a child process, from this process and from a second raw connection that floods
 * the bus.
 */
#include "platform/corefoundation/DBusNotificationTransport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/corefoundation/CFNotificationCenter.h"
#include "tests/support/PrivateBus.h"

// Handed to posix_spawn so that the poster runs with this process's environment.
extern char** environ;

namespace platform {
namespace {

// Collects what the distributed and Darwin centres receive, on the bus thread.
class Received {
 public:
  // Must exist before the post, as a signal sent earlier would be missed. The mutex and the vector
  // are built before this body runs, so the callback may fire at once.
  explicit Received(CFNotificationCenter& center, std::string name) : center_(center) {
    center.addObserver(
        this,
        [this](CFNotificationCenter&, const void*, const CFNotification& n) {
          std::lock_guard lock(mutex_);
          notifications_.push_back(n);
          arrived_.notify_all();
        },
        std::move(name), std::nullopt, CFNotificationSuspensionBehavior::DeliverImmediately);
  }
  // Unregisters first, since the callback uses the members that are destroyed next.
  ~Received() { center_.removeEveryObserver(this); }

  // Returns at once if a notification came before the call, because the predicate is tested first.
  // Gives nullopt after ten seconds. The notification is not taken out, so another call returns
  // the same one.
  std::optional<CFNotification> wait() {
    std::unique_lock lock(mutex_);
    // Real time bounds a lost signal; nothing here waits for the simulated clock.
    if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return !notifications_.empty(); }))
      return std::nullopt;
    return notifications_.front();
  }

 private:
  CFNotificationCenter& center_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<CFNotification> notifications_;
};

class DBusNotificationTransportTest : public ::testing::Test {
 protected:
  // The order is fixed: bus, connection, installation. A failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    ASSERT_TRUE(bus.isRunning());
    transport = DBusNotificationTransport::connectToSystemBus();
    ASSERT_TRUE(transport);
    installed.emplace(transport);
  }

  // Members are destroyed in reverse, so the transport is uninstalled and released before the bus
  // stops.
  testsupport::PrivateBus bus;
  std::shared_ptr<DBusNotificationTransport> transport;
  std::optional<ScopedNotificationTransport> installed;
};

TEST_F(DBusNotificationTransportTest, AnotherProcessPostsWithUserInfoAndTheBusNamesIt) {
  Received received(CFNotificationCenter::distributedCenter(), "QVPosterNotification");
  const char* buildDir = std::getenv("QV_BUILD_DIR");
  ASSERT_TRUE(buildDir);
  std::string poster = std::string(buildDir) + "/tests/platform/corefoundation/poster/corefoundation_poster";
  // The pipe keeps the poster alive: it reads its input until the end, which comes when the write
  // end is closed.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  // The child must not keep a write end of its own, or its input would never end and waitpid()
  // would hang.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  std::vector<char*> argv = {poster.data(), const_cast<char*>("QVPosterNotification"),
                             const_cast<char*>("temperature"), const_cast<char*>("31.5"), nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, poster.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  ASSERT_EQ(spawned, 0);

  // Comes before the close, so that the poster is still connected when the bus is asked who sent
  // the signal.
  auto notification = received.wait();
  close(input[1]);  // lets the poster end
  int status = 0;
  // Reaps the child before the assertions, so a failing one leaves no process behind.
  waitpid(child, &status, 0);

  ASSERT_TRUE(notification);
  EXPECT_EQ(notification->userInfo, Value(Value::Dict{{"temperature", Value("31.5")}}));
  EXPECT_EQ(notification->sender, (SenderIdentity{getuid(), child}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DBusNotificationTransportTest, DarwinNotificationComesBackToThePoster) {
  Received received(CFNotificationCenter::darwinNotifyCenter(), "com.example.defaultschanged");
  CFNotificationCenter::darwinNotifyCenter().postNotification("com.example.defaultschanged", std::nullopt,
                                                              std::nullopt, 0);
  auto notification = received.wait();
  ASSERT_TRUE(notification);
  EXPECT_TRUE(notification->userInfo.isNull());
  // The bus hands the signal back to the process that sent it, and the sender is this process.
  EXPECT_EQ(notification->sender, (SenderIdentity{getuid(), getpid()}));
}

TEST_F(DBusNotificationTransportTest, NotificationsAreHandedOnWhileAnotherConnectionPostsWithoutPause) {
  Received received(CFNotificationCenter::distributedCenter(), "QVFlood");
  // A connection of its own; only the flooder thread uses it until the join.
  sd_bus* flooding = nullptr;
  ASSERT_GE(sd_bus_open_system(&flooding), 0);
  std::atomic<bool> stop{false};
  std::thread flooder([&] {
    while (!stop) {
      sd_bus_emit_signal(flooding, DBusNotificationTransport::objectPath, DBusNotificationTransport::interfaceName,
                         DBusNotificationTransport::notificationSignal, "say", "QVFlood", std::size_t{0}, nullptr);
      // Pushes queued signals out in each round, so the bus stays busy.
      sd_bus_flush(flooding);
    }
  });
  auto notification = received.wait();
  // Set only after the wait, so the flood lasts throughout it. The thread must be joined before
  // its connection is closed, and before any early return, as destroying a joinable std::thread
  // ends the program.
  stop = true;
  flooder.join();
  sd_bus_flush_close_unref(flooding);
  EXPECT_TRUE(notification) << "nothing was handed on while the signals kept coming";
}

}  // namespace
}  // namespace platform
