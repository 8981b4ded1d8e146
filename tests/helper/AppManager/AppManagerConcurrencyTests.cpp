// Passes entered from several threads at once, as the XPC queue, the main queue, the workspace
// centre and the display callback enter them. Also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "helper/AppManager/AppManager.h"
#include "platform/coregraphics/CGDisplayConfiguration.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/helper/AppManager/AppManagerTesting.h"

namespace helper::testing {
namespace {

class AppManagerConcurrency : public AppManagerTest {
 protected:
  void SetUp() override {
    AppManagerTest::SetUp();
    QVKit::QV_LOG_RELEASE = false;
    MachineOptions options;
    options.level = 95;  // above the limit: every pass wants the inflow assertion
    options.temperature = 31;
    reattach(options);
    writeSettings(Settings{});
    manager_->addObservers();
    manager_->addTimer();
  }

  // Runs each entry `rounds` times on a thread of its own while this thread drives the main queue
  // (timer, delayed actions) and watches the assertions.
  void runTogether(const std::vector<std::function<void()>>& entries, int rounds) {
    std::atomic<std::size_t> running{entries.size()};
    std::vector<std::thread> threads;
    for (const auto& entry : entries) {
      threads.emplace_back([&running, entry, rounds] {
        for (int round = 0; round < rounds; ++round) entry();
        --running;
      });
    }
    while (running > 0) {
      advance(0.1);
      EXPECT_LE(inflowAssertions(), 1u);
    }
    for (auto& thread : threads) thread.join();
    // From here on only the test passes, so that the last decision is the one that acts.
    manager_->timer()->cancel();
    advance(AppManager::actionDelay);
  }
};

TEST_F(AppManagerConcurrency, PassesFromEverywhereHoldOneAssertionAtMost) {
  auto pass = [this] { manager_->powerControl(); };
  runTogether({pass, pass, pass, [] { platform::CGDisplayPostMainDisplayReconfiguration(); },
               [] {
                 auto& workspace = platform::NotificationCenter::workspaceCenter();
                 workspace.post(platform::NSWorkspaceWillSleepNotification);
                 workspace.post(platform::NSWorkspaceDidWakeNotification);
               },
               [this] { manager_->closeSMC(); }},
              25);
  EXPECT_LE(inflowAssertions(), 1u);
  EXPECT_EQ(inflowAssertions(), discharging() ? 1u : 0u) << "the control knows the assertion it holds";

  // Settled: the next pass above the limit takes exactly one.
  manager_->powerControl();
  advance(AppManager::actionDelay);
  EXPECT_TRUE(discharging());
  EXPECT_EQ(inflowAssertions(), 1u);
}

TEST_F(AppManagerConcurrency, PassesAboveTheLimitTakeOneAssertion) {
  auto pass = [this] { manager_->powerControl(); };
  runTogether({pass, pass, pass, pass, pass, pass}, 20);
  EXPECT_TRUE(discharging());
  EXPECT_EQ(inflowAssertions(), 1u);
}

}  // namespace
}  // namespace helper::testing
