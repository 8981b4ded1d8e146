// The listener's delegate in this process, with real clients in other processes: a refused client
// leaves no trace (no exported object made, no handler, no log line); the main application gets
// the service, and its connection's end is logged.

#include <gtest/gtest.h>

#include <fstream>

#include "Sources/QVKit/QVLog.h"
#include "helper/daemon/ClientRequirement.h"
#include "helper/daemon/HelperDelegate.h"
#include "helper/daemon/XPCService.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/xpc/NSXPCListener.h"
#include "tests/support/Eventually.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SigningChain.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* requirement =
    "anchor apple generic and identifier \"com.Tolvane.Voltmere\" and certificate leaf[subject.OU] = \"K4PZ72WN8E\"";

class HelperDelegateTest : public ::testing::Test {
 protected:
  HelperDelegateTest() {
    chain.installRoot();
    listener->setDelegate(delegate);
    EXPECT_TRUE(listener->resume());
  }
  ~HelperDelegateTest() override { listener->invalidate(); }

  std::string start(const std::string& app) { return mac.runApp(app, {"start"}).output; }

  testsupport::PrivateBus bus;
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle{
      root, {{"CFBundleIdentifier", platform::Value("com.Tolvane.Voltmere.Helper")},
             {"SMAuthorizedClients", platform::Value(platform::Value::Array{platform::Value(requirement)})}}};
  testsupport::SigningChain chain{root.hostPath() + "/chain"};
  testsupport::SimulatedMac mac{root, {"--profile", "older"}, 1.0};
  platform::ScopedLogCapture log;
  std::shared_ptr<helper::HelperDelegate> delegate = std::make_shared<helper::HelperDelegate>();
  std::shared_ptr<platform::NSXPCListener> listener =
      std::make_shared<platform::NSXPCListener>("com.Tolvane.Voltmere.Helper");
  testsupport::ScopedLogSwitches logging;
};

TEST_F(HelperDelegateTest, ARefusedClientLeavesNoTrace) {
  testsupport::SigningChain otherTeam(root.hostPath() + "/other", {.team = "Q1W2E3R4T5"});
  otherTeam.installRoot();
  const std::string changed = mac.installApp("/Applications/Changed", &chain);
  std::ofstream(changed, std::ios::app) << "patched";
  const int made = helper::XPCService::instancesMade();
  for (const auto& app :
       {mac.installApp("/Applications/Unsigned", nullptr), mac.installApp("/Applications/Other", &otherTeam), changed}) {
    EXPECT_EQ(start(app), "refused\n") << app;
  }
  EXPECT_EQ(helper::XPCService::instancesMade(), made);
  EXPECT_TRUE(log.records().empty());
}

TEST_F(HelperDelegateTest, TheMainApplicationIsServedAndItsEndIsLogged) {
  const int made = helper::XPCService::instancesMade();
  // Uninstalling what this root does not have answers false and leaves the process running.
  EXPECT_EQ(mac.runApp(mac.installApp("/Applications/voltmere-app", &chain), {"uninstall"}).output, "uninstall false\n");
  EXPECT_EQ(helper::XPCService::instancesMade(), made + 1);
  EXPECT_TRUE(testsupport::eventually(
      [&] {
        for (const auto& message : log.messages()) {
          if (message.find("XPC 断联") != std::string::npos) return true;
        }
        return false;
      },
      10s));
}

}  // namespace
