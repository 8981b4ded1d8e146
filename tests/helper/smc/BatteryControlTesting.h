#pragma once
// A battery control on a private simulated machine, with the PowerUI plug-in installed, the
// notifications kept inside the process and the log captured with each line's function and file.

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "Sources/QVKit/QVLog.h"
#include "helper/smc/BatteryControl.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"
#include "tests/support/PowerUIPlugin.h"
#include "tests/support/SMCWrites.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace helper::testing {

using platform::sim::MachineProfile;

class BatteryControlTest : public ::testing::Test {
 protected:
  BatteryControlTest() { attach(MachineProfile::both); }
  ~BatteryControlTest() override { control_.reset(); }
  void SetUp() override { logging_.emplace(true); }
  void TearDown() override { logging_.reset(); }

  // A fresh machine of the profile, a control on it, and the control's SMC opened.
  void attach(MachineProfile profile, double level = 50) {
    control_.reset();
    smc_.reset();
    attached_.reset();
    platform::sim::MachineOptions options;
    options.profile = profile;
    options.level = level;
    machine_ = std::make_shared<platform::sim::Machine>(options);
    attached_ = std::make_unique<platform::sim::ScopedAttachedMachine>(machine_);
    smc_ = std::make_unique<SMC>();
    control_ = std::make_unique<BatteryControl>(*smc_);
    if (profile != MachineProfile::none) {
      EXPECT_TRUE(control_->openSMC());
    }
    forget();
  }

  // Clears the journal, the log and the plug-in's call log.
  void forget() {
    machine_->clearJournal();
    log_.clear();
    powerUI_.control().reset();
  }

  void useSystemVersion(const std::string& version) { testsupport::useSystemVersion(root_, version); }

  // Every write sent to the SMC, in order: "BCLM 100", "CHTE 1,0,0,0".
  std::vector<std::string> writes() const { return testsupport::smcWrites(*machine_); }

  // The lines the battery control wrote (the SMC client's own left out), without the detail suffix.
  std::vector<std::string> lines() const { return linesOf("BatteryControl", false); }
  // The same, each followed by " @ " and the function that wrote it.
  std::vector<std::string> linesWithFunctions() const { return linesOf("BatteryControl", true); }

  std::vector<std::string> pluginSelectors() const {
    std::vector<std::string> selectors;
    for (const auto& call : powerUI_.control().calls()) selectors.push_back(call.selector);
    return selectors;
  }

  // charging(to:) asks PowerUI on a worker thread; waits until that request has been made and its
  // call has finished.
  void awaitDetachedRequest(std::size_t disableCallsSoFar) {
    ASSERT_TRUE(powerUI_.control().waitForCalls("disableSmartCharging:", disableCallsSoFar, std::chrono::seconds(30)));
    std::lock_guard lock(control_->powerUILock());
  }

  testsupport::TemporaryRoot root_;
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedLogCapture log_;
  std::shared_ptr<platform::LoopbackNotificationTransport> loopback_ =
      std::make_shared<platform::LoopbackNotificationTransport>();
  platform::ScopedNotificationTransport transport_{loopback_};
  testsupport::ScopedPowerUI powerUI_{root_};
  std::shared_ptr<platform::sim::Machine> machine_;
  std::unique_ptr<platform::sim::ScopedAttachedMachine> attached_;
  std::unique_ptr<SMC> smc_;
  std::unique_ptr<BatteryControl> control_;

 private:
  std::vector<std::string> linesOf(const std::string& file, bool withFunction) const {
    std::vector<std::string> found;
    const std::string detail = "\n\U0001F449 [ ";
    for (const auto& message : log_.messages()) {
      auto start = message.rfind(detail);
      if (start == std::string::npos) continue;
      std::string suffix = message.substr(start + detail.size());
      if (suffix.size() < file.size() || suffix.compare(suffix.size() - file.size(), file.size(), file) != 0) continue;
      std::string line = message.substr(0, start);
      if (withFunction) line += " @ " + suffix.substr(0, suffix.find(' '));
      found.push_back(line);
    }
    return found;
  }

  std::optional<testsupport::ScopedLogSwitches> logging_;
};

}  // namespace helper::testing
