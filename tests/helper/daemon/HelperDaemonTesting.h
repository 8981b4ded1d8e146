#pragma once
// The helper as launchd would run it, with powersim as the Mac, the stand-in main application as
// its client and a private bus.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/Eventually.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SigningChain.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/TemporaryRoot.h"

namespace helpertesting {

using testsupport::ChildProcess;
using testsupport::eventually;
using testsupport::SimulatedMac;
using namespace std::chrono_literals;

// A bare executable: its Info.plist is the one embedded in it.
constexpr const char* mainApplication = "/Applications/voltmere-app";
// Charging held off by the SMC, and normal charging as the restore leaves it (an older Mac).
constexpr const char* held = "02";
constexpr const char* released = "00";

class HelperDaemonTest : public ::testing::Test {
 protected:
  // At the real pace the timer passes are 5 seconds apart, so a restore seen within a second came
  // from the event, not from a pass.
  explicit HelperDaemonTest(double timeScale = 1.0) : mac(root, {"--profile", "older", "--level", "70"}, timeScale) {
    chain.installRoot();
    mac.writeSettings("state=true maxLimitLevel=60 exceedLimitActionType=1");
    mac.startHelper();
  }

  // The signed main application, running until it is stopped; started once the helper replied.
  std::unique_ptr<ChildProcess> runMainApplication() {
    auto app = std::make_unique<ChildProcess>(std::vector<std::string>{signedApp, "run"}, mac.environment(), true);
    EXPECT_TRUE(eventually([&] { return app->output().find("started") != std::string::npos; }, 20s)) << app->output();
    return app;
  }

  bool chargingIs(const char* bytes, std::chrono::milliseconds within) {
    return eventually([&] { return mac.key("CH0B") == bytes; }, within);
  }

  bool normalChargingRestored() { return mac.key("CH0B") == released && mac.key("BCLM") == "64"; }

  // Whether CH0B stays `bytes` for the whole `period`.
  bool stays(const char* bytes, std::chrono::milliseconds period) {
    return !eventually([&] { return mac.key("CH0B") != bytes; }, period);
  }

  testsupport::PrivateBus bus;
  testsupport::TemporaryRoot root;
  testsupport::SigningChain chain{root.hostPath() + "/chain"};
  SimulatedMac mac;
  std::string signedApp = mac.installApp(mainApplication, &chain);
};

}  // namespace helpertesting
