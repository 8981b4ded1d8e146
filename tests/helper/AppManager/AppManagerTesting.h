#pragma once
// A control loop on a private simulated machine, on the manual clock: the helper's own main bundle,
// a console user with the main application's settings folder, the PowerUI plug-in, notifications kept
// inside the process, and the log captured with each line's file.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"
#include "Sources/QVKit/QVLog.h"
#include "helper/AppManager/AppManager.h"
#include "helper/settings/NotificationNames.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/PropertyList.h"
#include "platform/iokit/IOPMAssertion.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"
#include "tests/support/PowerUIPlugin.h"
#include "tests/support/SMCWrites.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace helper::testing {

using platform::sim::MachineOptions;
using platform::sim::MachineProfile;

inline constexpr const char* helperIdentifier = "com.Tolvane.Voltmere.Helper";
inline constexpr const char* settingsFolder = "/Users/tester/Library/Application Support/com.Tolvane.Voltmere/Data";
inline constexpr const char* settingsFile =
    "/Users/tester/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist";

// The settings the main application would write.
struct Settings {
  bool state = true;
  std::int64_t minLimitLevel = 40;
  std::int64_t maxLimitLevel = 80;
  bool hotProtect = false;
  std::int64_t hotProtectTemperature = 35;
  SystemSleepChargeStrategy sleepChargeStrategy = SystemSleepChargeStrategy::stopOnSleep;
  ExceedLimitActionType exceedLimitActionType = ExceedLimitActionType::discharge;

  platform::Value::Dict dict() const {
    return {{"state", platform::Value(state)},
            {"minLimitLevel", platform::Value(minLimitLevel)},
            {"maxLimitLevel", platform::Value(maxLimitLevel)},
            {"hotProtect", platform::Value(hotProtect)},
            {"hotProtectTemperature", platform::Value(hotProtectTemperature)},
            {"sleepChargeStrategy", platform::Value(rawValue(sleepChargeStrategy))},
            {"exceedLimitActionType", platform::Value(rawValue(exceedLimitActionType))}};
  }
};

class AppManagerTest : public ::testing::Test {
 protected:
  AppManagerTest() {
    root_.writeFile("/etc/passwd", "");  // the user database's folder first
    root_.addUser("tester", 501);
    root_.writeFile("/private/var/run/console_user", "tester 501\n");
    std::filesystem::create_directories(root_.host(settingsFolder));
    attach(MachineOptions{});
  }
  ~AppManagerTest() override {
    // The centre holds the manager while it observes; let go of both before the control goes.
    center_->removeAllObservers();
    manager_.reset();
    center_.reset();
  }
  void SetUp() override { logging_.emplace(true); }
  void TearDown() override { logging_.reset(); }

  // A fresh machine as the AppleSMC, before any pass has opened the SMC.
  void attach(MachineOptions options) {
    attached_.reset();
    machine_ = std::make_shared<platform::sim::Machine>(options);
    attached_ = std::make_unique<platform::sim::ScopedAttachedMachine>(machine_);
  }

  // Lets go of the machine in use (restoring it, as the daemon would), then attaches a fresh one.
  void reattach(MachineOptions options) {
    control_.closeSMC();
    control_.discharging(false, std::nullopt);
    attach(options);
  }

  void writeSettings(const Settings& settings) {
    ASSERT_TRUE(platform::PropertyList::writeFile(root_.host(settingsFile), platform::Value(settings.dict()),
                                                  platform::PropertyList::Format::XML));
  }

  void useSystemVersion(const std::string& version) { testsupport::useSystemVersion(root_, version); }
  void advance(double seconds) { dispatch_.advanceAndRun(platform::durationFromSeconds(seconds)); }

  // Clears the journal, the log, the plug-in's calls and the temperatures heard.
  void forget() {
    forgetRecords();
    powerUI_.control().reset();
  }
  // What the test itself keeps: the journal, the log and the temperatures heard.
  void forgetRecords() {
    dispatch_.runUntilIdle();
    machine_->clearJournal();
    log_.clear();
    std::lock_guard lock(heardMutex_);
    temperatures_.clear();
  }

  // Every write sent to the SMC, in order: "BCLM 100", "CHTE 1,0,0,0".
  std::vector<std::string> writes() const { return testsupport::smcWrites(*machine_); }
  bool smcUntouched() const { return machine_->journal().empty(); }

  // The control loop's own lines (not those of the actions it runs), without the detail suffix.
  std::vector<std::string> lines() const {
    std::vector<std::string> found;
    const std::string detail = "\n\U0001F449 [ ";
    for (const auto& message : log_.messages()) {
      auto start = message.rfind(detail);
      if (start == std::string::npos || !message.ends_with("] in AppManager")) continue;
      found.push_back(message.substr(0, start));
    }
    return found;
  }

  // The temperatures posted to the main application, once the main queue has delivered them.
  std::vector<std::int64_t> temperatures() {
    dispatch_.runUntilIdle();
    std::lock_guard lock(heardMutex_);
    return temperatures_;
  }

  // The "DisableInflow" assertions this process holds.
  static std::size_t inflowAssertions() {
    std::size_t count = 0;
    for (const auto& [process, assertions] : platform::IOPMCopyAssertionsByProcess()) {
      if (!assertions.array()) continue;
      for (const auto& assertion : *assertions.array()) {
        auto type = assertion.find(platform::kIOPMAssertionTypeKey);
        if (type && type->string() && *type->string() == platform::kIOPMAssertionTypeDisableInflow) ++count;
      }
    }
    return count;
  }
  bool discharging() const { return control_.inflowAssertionID().has_value(); }

  testsupport::TemporaryRoot root_;
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedLogCapture log_;
  std::shared_ptr<platform::LoopbackNotificationTransport> loopback_ =
      std::make_shared<platform::LoopbackNotificationTransport>();
  platform::ScopedNotificationTransport transport_{loopback_};
  testsupport::ScopedPowerUI powerUI_{root_};
  testsupport::ScopedMainBundle bundle_{
      root_, {{"CFBundleIdentifier", platform::Value(helperIdentifier)}}, "/Library/PrivilegedHelperTools/Helper.app"};
  std::shared_ptr<platform::sim::Machine> machine_;
  std::unique_ptr<platform::sim::ScopedAttachedMachine> attached_;
  SMC smc_;
  BatteryControl control_{smc_};
  std::shared_ptr<QVCFNotificationManager::QVCFNotificationCenter> center_ =
      std::make_shared<QVCFNotificationManager::QVCFNotificationCenter>(false);
  std::atomic<bool> mainApplicationRunning_{true};
  std::shared_ptr<AppManager> manager_ = makeManager(smc_);

  // A loop on the fixture's control; the temperature is read from `smc`.
  std::shared_ptr<AppManager> makeManager(SMC& smc) {
    return std::make_shared<AppManager>(
        AppManager::Dependencies{control_, smc, *center_, [this](const std::string& identifier) {
                                   return mainApplicationRunning_ && identifier == "com.Tolvane.Voltmere";
                                 }});
  }
  // Replaces the loop by a fresh one, which has seen nothing yet.
  void restartLoop(SMC& smc) {
    center_->removeObserver(*manager_);
    manager_ = makeManager(smc);
  }
  void restartLoop() { restartLoop(smc_); }

 private:
  // Listens as the main application does.
  std::shared_ptr<platform::Object> listener_ = [this] {
    auto listener = std::make_shared<platform::Object>();
    center_->addObserver(
        listener, NotificationNameSMCBatteryInfoUpdated_Battery(),
        [this](const QVCFNotificationManager::UserInfo& userInfo, const QVCFNotificationManager::Sender&) {
          if (!userInfo) return;
          auto found = userInfo->find("temperature");
          if (found == userInfo->end()) return;
          std::lock_guard lock(heardMutex_);
          temperatures_.push_back(found->second.longLongValue());
        });
    return listener;
  }();
  std::mutex heardMutex_;
  std::vector<std::int64_t> temperatures_;
  std::optional<testsupport::ScopedLogSwitches> logging_;
};

}  // namespace helper::testing
