#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "helper/AppManager/AppManager.h"
#include "helper/smc/SMC.h"
#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/coregraphics/CGDisplayConfiguration.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/helper/AppManager/AppManagerTesting.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/RunningProgram.h"

namespace helper::testing {
namespace {

using platform::Value;

// Starts at 31 degrees with default settings but without observers, timer or a first pass, so a
// test adds just the sources of passes it wants to count.
class AppManagerLoopTest : public AppManagerTest {
 protected:
  AppManagerLoopTest() {
    MachineOptions options;
    options.temperature = 31;
    attach(options);
    writeSettings(Settings{});
  }

  // How many passes got as far as reading the battery.
  std::size_t passes() const {
    auto seen = lines();
    // The text means "current battery level" and only its start is compared, so the reading after
    // it may differ. A pass that ends earlier, for instance because the main application has quit,
    // logs no such line and is not counted.
    return static_cast<std::size_t>(std::count_if(
        seen.begin(), seen.end(), [](const std::string& line) { return line.starts_with("当前电量⚡️: "); }));
  }

  // Injects the notification with an explicit sender, by default one with uid 501, which is what a
  // sender check gets to see. No pass runs here: the caller has to drain dispatch_ before looking
  // for one.
  void postFromMainApplication(const std::string& name, platform::SenderIdentity sender = {501, 4242}) {
    loopback_->inject(platform::NotificationChannel::Distributed, name, {}, sender);
  }
};

TEST_F(AppManagerLoopTest, TheMainApplicationIsTheHelperWithoutItsSuffix) {
  // Not just the last "Helper" goes: "com.Helper.Tolvane.Helper" loses both, with the dots before
  // them, and becomes "com.Tolvane". An identifier without it comes back unchanged.
  const std::pair<std::string, std::string> identifiers[] = {
      {"com.Tolvane.Voltmere.Helper", "com.Tolvane.Voltmere"},
      {"com.Tolvane.VoltmereHelper", "com.Tolvane.Voltmere"},
      {"com.Helper.Tolvane.Helper", "com.Tolvane"},
      {"com.Tolvane.Voltmere", "com.Tolvane.Voltmere"},
  };
  for (const auto& [helper, application] : identifiers) {
    testsupport::ScopedMainBundle bundle(root_, {{"CFBundleIdentifier", Value(helper)}}, "/Applications/Other.app");
    EXPECT_EQ(AppManager::mainApplicationIdentifier(), application) << helper;
  }
}

// The daemon's own check, against a real process that carries the main application's identifier.
TEST_F(AppManagerLoopTest, ThePassLooksForTheRunningMainApplication) {
  const std::string application = "com.Tolvane.Voltmere.Test" + std::to_string(getpid());
  testsupport::ScopedMainBundle helperBundle(root_, {{"CFBundleIdentifier", Value(application + ".Helper")}},
                                             "/Library/PrivilegedHelperTools/Test.app");
  const std::string data = "/Users/tester/Library/Application Support/" + application + "/Data";
  std::filesystem::create_directories(root_.host(data));
  ASSERT_TRUE(platform::PropertyList::writeFile(root_.host(data + "/BatteryConfig.plist"), Value(Settings{}.dict()),
                                                platform::PropertyList::Format::XML));
  // A second manager that asks for real processes through applicationIsRunning() instead of
  // reading the fixture's flag. It shares control_ with the fixture, so control_.isOpen() shows
  // what its passes do.
  auto manager = std::make_shared<AppManager>(
      AppManager::Dependencies{control_, smc_, *center_, &AppManager::applicationIsRunning});

  testsupport::RunningProgram mainApplication(
      testsupport::installBundledApplication(root_, "/Applications/Voltmere.app", application));
  ASSERT_TRUE(mainApplication.isRunning());
  manager->powerControl();
  EXPECT_EQ(passes(), 1u);
  EXPECT_TRUE(control_.isOpen());

  mainApplication.stop();
  forget();
  manager->powerControl();
  EXPECT_EQ(lines(), std::vector<std::string>{"主app已退出，关闭SMC"});
  EXPECT_FALSE(control_.isOpen());
}

TEST_F(AppManagerLoopTest, EveryAddRegistersSleepWakeAndDisplayOnceMore) {
  // A second call leaves one registration per name on center_ but adds another observer for sleep,
  // wake and display changes. Each of those events therefore gives two passes here, and a caller
  // that wants one must add the observers once.
  manager_->addObservers();
  manager_->addObservers();
  EXPECT_EQ(center_->registrationCount(NotificationNameNeedRefreshBatteryControl()), 1u);
  EXPECT_EQ(center_->registrationCount(NotificationNameUninstallPlugIn()), 1u);

  platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceWillSleepNotification);
  EXPECT_EQ(passes(), 2u);
  EXPECT_TRUE(manager_->isWillSleep());
  auto said = lines();
  EXPECT_EQ(std::count(said.begin(), said.end(), "电脑将要休眠，停止充电，停止放电"), 2);

  forget();
  platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceDidWakeNotification);
  EXPECT_EQ(passes(), 2u);
  EXPECT_FALSE(manager_->isWillSleep());

  forget();
  platform::CGDisplayPostReconfiguration(platform::kCGSimulatedMainDisplay, platform::kCGDisplaySetModeFlag);
  EXPECT_EQ(passes(), 2u) << "one pass per registration and call";
}

TEST_F(AppManagerLoopTest, TheMainApplicationsNotificationsRunOnTheMainQueueForThoseAllowed) {
  manager_->addObservers();
  postFromMainApplication(NotificationNameNeedRefreshBatteryControl());
  EXPECT_EQ(passes(), 0u) << "not on the bus's thread";
  dispatch_.runUntilIdle();
  EXPECT_EQ(passes(), 1u);

  std::vector<QVCFNotificationManager::Sender> asked;
  // The check is installed after addObservers() and still decides, so it is consulted at delivery
  // rather than fixed at registration. It admits uid 0 alone and refuses a notification without a
  // sender.
  manager_->setSenderCheck([&](const QVCFNotificationManager::Sender& sender) {
    asked.push_back(sender);
    return sender && sender->uid == 0;
  });
  forget();
  postFromMainApplication(NotificationNameNeedRefreshBatteryControl());
  postFromMainApplication(NotificationNameUninstallPlugIn());
  dispatch_.runUntilIdle();
  advance(AppManager::actionDelay);
  EXPECT_EQ(passes(), 0u);
  EXPECT_TRUE(lines().empty()) << "nothing happens for a refused poster";
  EXPECT_EQ(asked, (std::vector<QVCFNotificationManager::Sender>{platform::SenderIdentity{501, 4242},
                                                                 platform::SenderIdentity{501, 4242}}));

  postFromMainApplication(NotificationNameNeedRefreshBatteryControl(), {0, 1});
  dispatch_.runUntilIdle();
  EXPECT_EQ(passes(), 1u);
}

TEST_F(AppManagerLoopTest, TheTimerPassesEveryFiveSecondsAndIsReplaced) {
  manager_->addTimer();
  auto first = manager_->timer();
  advance(4.9);
  EXPECT_EQ(passes(), 0u);
  advance(0.1);
  EXPECT_EQ(passes(), 1u);
  EXPECT_EQ(log_.messages().front().substr(0, log_.messages().front().find('\n')),
            "\U0001F6A9 --------------- 定时器 触发更新 --------------");

  manager_->addTimer();
  EXPECT_TRUE(first->isCancelled());
  forget();
  advance(4.9);
  EXPECT_EQ(passes(), 0u) << "the new timer starts its own five seconds";
  advance(0.1);
  EXPECT_EQ(passes(), 1u);
  // Sixty seconds hold 12 intervals of five; with the pass counted just before, that makes 13. An
  // old timer still alive would have added its own.
  advance(60);
  EXPECT_EQ(passes(), 13u);
}

// The former helper's removal, with the simulated Mac's own rm and launchctl recording what they are
// asked, beside the moment the success notification goes out.
class UninstallTest : public AppManagerLoopTest {
 protected:
  // The notification goes into the same record as the commands, so one list shows their order
  // across processes. The object itself is the observer key, by which the destructor takes the
  // registration back.
  UninstallTest() {
    platform::CFNotificationCenter::distributedCenter().addObserver(
        this,
        [this](platform::CFNotificationCenter&, const void*, const platform::CFNotification&) {
          record("notification");
        },
        NotificationNameUninstallPlugInSuccessfully(), std::nullopt,
        platform::CFNotificationSuspensionBehavior::DeliverImmediately);
  }
  // The callback uses this object and the center outlasts it, so the registration has to go before
  // the object does.
  ~UninstallTest() override { platform::CFNotificationCenter::distributedCenter().removeEveryObserver(this); }

  // The fake rm only notes its arguments and ends with the given status, so a failed deletion can
  // be played without deleting anything. The shell's $* joins the arguments with spaces, so a path
  // containing spaces is recorded unquoted.
  void installCommands(int rmStatus) {
    testsupport::writeFakeCommand(root_.host("/bin/rm"),
                                  "echo \"rm $*\" >> '" + recordPath() + "'\nexit " + std::to_string(rmStatus) + "\n");
    testsupport::writeFakeCommand(root_.host("/usr/bin/launchctl"),
                                  "echo \"launchctl $*\" >> '" + recordPath() + "'\n");
  }
  std::string recordPath() const { return root_.host("/private/var/log/commands"); }
  void record(const std::string& line) {
    std::filesystem::create_directories(std::filesystem::path(recordPath()).parent_path());
    std::ofstream(recordPath(), std::ios::app) << line << "\n";
  }
  std::vector<std::string> recorded() const { return testsupport::readLines(recordPath()); }
};

TEST_F(UninstallTest, RestoresAtOnceAndRemovesTheFormerHelperHalfASecondLater) {
  for (int rmStatus : {0, 1}) {
    SCOPED_TRACE(rmStatus);
    std::filesystem::remove(recordPath());
    installCommands(rmStatus);
    restartLoop();
    manager_->addObservers();
    manager_->addTimer();
    manager_->powerControl();
    control_.discharging(true, std::nullopt);
    forget();

    postFromMainApplication(NotificationNameUninstallPlugIn());
    dispatch_.runUntilIdle();
    // Draining the queue moves no simulated time: the charger is restored and the control closed
    // at once, while the empty record shows that the removal still waits for actionDelay.
    EXPECT_EQ(writes(), (std::vector<std::string>{"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}));
    EXPECT_FALSE(control_.isOpen());
    EXPECT_FALSE(discharging());
    EXPECT_TRUE(recorded().empty());

    advance(AppManager::actionDelay);
    // The same list is expected for both statuses, so a failed rm does not stop the later steps.
    // The unload comes before its plist is removed because launchctl finds the job through that
    // file.
    EXPECT_EQ(recorded(), (std::vector<std::string>{
                              "notification",
                              "rm -rf " + root_.host("/Library/Application Support/Quorrin/Battery/Ostrapod.app"),
                              "launchctl unload " + root_.host("/Library/LaunchDaemons/cn.quorrin.Ostrapod.plist"),
                              "rm -f " + root_.host("/Library/LaunchDaemons/cn.quorrin.Ostrapod.plist"),
                          }));
    auto said = lines();
    EXPECT_EQ(std::count(said.begin(), said.end(), "删除 Ostrapod.app 成功"), rmStatus == 0 ? 1 : 0);

    forget();
    // The timer was added at 0 and half a second has gone by, so this reaches 5.5 seconds and
    // takes in the one tick at 5.
    advance(AppManager::timerInterval);
    EXPECT_EQ(passes(), 1u) << "the loop goes on";
  }
}

// An above-limit action decided before a restore or a sleep pass must not act after it: nothing
// would release an assertion taken once the control has let go of the SMC.
TEST_F(AppManagerLoopTest, AStaleAboveLimitActionIsDropped) {
  Settings off;
  off.state = false;
  const std::pair<std::string, std::function<void()>> interventions[] = {
      {"the master switch goes off",
       [&] {
         writeSettings(off);
         manager_->powerControl();
       }},
      {"the main application quits",
       [&] {
         mainApplicationRunning_ = false;
         manager_->powerControl();
       }},
      {"the main application's connection ends", [&] { manager_->closeSMC(); }},
      {"the machine announces sleep",
       [&] {
         manager_->addObservers();
         platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceWillSleepNotification);
       }},
  };
  for (const auto& [what, intervene] : interventions) {
    SCOPED_TRACE(what);
    restartLoop();
    MachineOptions options;
    options.level = 95;
    options.temperature = 31;
    reattach(options);
    // Earlier cases leave the main application gone or the master switch off; both are put back
    // before the next first pass.
    mainApplicationRunning_ = true;
    writeSettings(Settings{});

    manager_->powerControl();
    // The first pass at 95, above the default limit of 80, sets its action for 0.5 seconds. The
    // intervention comes at 0.2 and the clock then runs to 0.7, past that moment and also far
    // enough for an action that the intervention itself might have set.
    advance(0.2);
    intervene();
    advance(AppManager::actionDelay);
    EXPECT_FALSE(discharging());
    EXPECT_EQ(inflowAssertions(), 0u);
  }
}

// The uninstall and a terminating signal finish the control just before the helper ends: any pass,
// delayed action or handler that still lands afterwards would hold the battery with nobody left to
// release it.
class FinishControlTest : public AppManagerLoopTest {
 protected:
  // A started control above the limit: the discharge decided by the first pass is still pending.
  FinishControlTest() {
    MachineOptions options;
    options.level = 95;
    options.temperature = 31;
    reattach(options);
    writeSettings(Settings{});
    manager_->addObservers();
    manager_->powerControl();
    manager_->addTimer();
  }

  // Everything that runs a pass or acts for one, each already under way when the control finished.
  void everySourceOfPasses() {
    postFromMainApplication(NotificationNameNeedRefreshBatteryControl());
    postFromMainApplication(NotificationNameUninstallPlugIn());
    platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceWillSleepNotification);
    platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceDidWakeNotification);
    platform::CGDisplayPostReconfiguration(platform::kCGSimulatedMainDisplay, platform::kCGDisplaySetModeFlag);
    manager_->powerControl();
    dispatch_.runUntilIdle();
    advance(AppManager::timerInterval * 3);
  }
};

TEST_F(FinishControlTest, NothingWritesTheChargerAfterTheRestore) {
  forget();
  // The refresh waits on the main queue, the above-limit action and the timer's tick are due; none
  // has run yet.
  postFromMainApplication(NotificationNameNeedRefreshBatteryControl());
  // Moving the clock itself, rather than calling advance(), makes the work due without running it,
  // so finishControl() meets it still pending.
  dispatch_.clock().advance(platform::durationFromSeconds(AppManager::timerInterval));

  EXPECT_TRUE(manager_->finishControl(SMC::callTimeout));
  EXPECT_EQ(writes(), (std::vector<std::string>{"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}));
  EXPECT_TRUE(manager_->controlFinished());
  EXPECT_EQ(manager_->timer(), nullptr);
  EXPECT_EQ(center_->registrationCount(NotificationNameNeedRefreshBatteryControl()), 0u);
  machine_->clearJournal();
  log_.clear();

  everySourceOfPasses();
  EXPECT_TRUE(smcUntouched()) << ::testing::PrintToString(writes());
  EXPECT_EQ(passes(), 0u);
  EXPECT_FALSE(discharging());
  EXPECT_EQ(inflowAssertions(), 0u);
}

// A terminating signal's restore with a start request waiting behind it: the process exits next, so
// nothing the start request does, nor anything it would have set going, may hold the battery.
TEST_F(FinishControlTest, AfterTheEndNoStartBeginsTheControl) {
  forget();
  EXPECT_TRUE(manager_->endControl(SMC::callTimeout));
  EXPECT_EQ(writes(), (std::vector<std::string>{"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}));
  machine_->clearJournal();
  log_.clear();

  EXPECT_FALSE(manager_->addObservers());
  EXPECT_TRUE(manager_->controlFinished());
  EXPECT_EQ(center_->registrationCount(NotificationNameNeedRefreshBatteryControl()), 0u);
  manager_->powerControl();
  manager_->addTimer();
  EXPECT_FALSE(manager_->addObservers()) << "a second start request";
  everySourceOfPasses();
  EXPECT_TRUE(smcUntouched()) << ::testing::PrintToString(writes());
  EXPECT_EQ(passes(), 0u);
  EXPECT_FALSE(discharging());
  EXPECT_EQ(inflowAssertions(), 0u);
}

TEST_F(FinishControlTest, TheNextStartBeginsTheControlAgain) {
  manager_->finishControl(SMC::callTimeout);
  forget();
  // This has to come first: after finishControl() a powerControl() on its own stays without
  // effect, as the test above shows, and addTimer() brings no pass until five seconds later.
  manager_->addObservers();
  manager_->powerControl();
  manager_->addTimer();
  EXPECT_FALSE(manager_->controlFinished());
  EXPECT_TRUE(control_.isOpen());
  advance(AppManager::actionDelay);
  EXPECT_TRUE(discharging()) << "the above-limit action runs again";
  forget();
  advance(AppManager::timerInterval);
  EXPECT_EQ(passes(), 1u);
}

// An SMC whose temperature read stalls until the test lets it go, as a slow SMC call does; every
// other key as the machine has it.
class StallingSMC : public SMC {
 public:
  std::optional<double> getValue(const std::string& key) override {
    if (key == "TB0T") {
      std::unique_lock lock(mutex_);
      stalled_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    return SMC::getValue(key);
  }
  // Whether a read has stalled, waiting for it a few seconds at most.
  bool waitForStall() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stalled_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stalled_ = false;
  bool released_ = false;
};

// A restore that could not wait for a pass stalled on the SMC restores beside it. The pass then goes
// on above the limit and leaves its discharge for later: that must not take the inflow assertion
// after the restore, and nothing the pass still does may reach the SMC.
TEST_F(FinishControlTest, ARestoreBesideAStalledPassDropsThatPassesDelayedAction) {
  constexpr std::chrono::milliseconds noPatience{0};
  const std::pair<std::string, std::function<bool()>> restores[] = {
      {"an uninstall's finish", [&] { return manager_->finishControl(noPatience); }},
      {"a terminating signal's end", [&] { return manager_->endControl(noPatience); }},
      {"a retried restore", [&] { return manager_->closeSMCLeaving(noPatience); }},
  };
  for (const auto& [what, restore] : restores) {
    SCOPED_TRACE(what);
    StallingSMC slow;
    restartLoop(slow);
    forget();

    std::thread pass([&] { manager_->powerControl(); });
    if (!slow.waitForStall()) {
      slow.release();
      pass.join();
      FAIL() << "the pass never read the temperature";
    }
    EXPECT_TRUE(restore());
    EXPECT_EQ(writes(), (std::vector<std::string>{"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}));
    machine_->clearJournal();
    slow.release();
    pass.join();
    EXPECT_EQ(passes(), 1u) << "the pass went on after the restore";

    advance(AppManager::actionDelay);
    EXPECT_FALSE(discharging());
    EXPECT_EQ(inflowAssertions(), 0u);
    EXPECT_TRUE(smcUntouched()) << ::testing::PrintToString(writes());
    restartLoop();
  }
}

}  // namespace
}  // namespace helper::testing
