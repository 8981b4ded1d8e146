// The helper's own control loop in this process, on the manual clock and a private bus: what the
// terminating signal's watcher runs (without the exit that follows it) against the main
// application's start requests. The end cannot be undone in a process, so only one test here ends it.

#include <gtest/gtest.h>

#include <memory>

#include "helper/AppManager/AppManager.h"
#include "helper/daemon/ControlRestore.h"
#include "helper/daemon/XPCService.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

bool start() {
  bool replied = false;
  std::make_shared<helper::XPCService>()->startWithReply([&] { replied = true; });
  return replied;
}

// A start request that was waiting while the signal's restore ran gets its reply, and neither it
// nor a later one begins the control of a helper about to exit.
TEST(ControlRestoreEnd, NoStartRequestBeginsTheControlAfterTheEnd) {
  testsupport::PrivateBus bus;
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle{root, {{"CFBundleIdentifier", platform::Value("com.Tolvane.Voltmere.Helper")}}};
  platform::ScopedManualDispatch dispatch;
  platform::sim::ScopedAttachedMachine attached{std::make_shared<platform::sim::Machine>(platform::sim::MachineOptions{})};
  helper::AppManager& manager = helper::AppManager::shared();

  ASSERT_TRUE(start());
  ASSERT_NE(manager.timer(), nullptr);
  EXPECT_TRUE(helper::ControlRestore::endControl());
  EXPECT_TRUE(manager.controlFinished());
  EXPECT_EQ(manager.timer(), nullptr);

  for (int request = 0; request < 2; ++request) {
    EXPECT_TRUE(start());
    EXPECT_TRUE(manager.controlFinished());
    EXPECT_EQ(manager.timer(), nullptr);
  }
  EXPECT_FALSE(helper::ControlRestore::controlStarted());
  EXPECT_TRUE(helper::ControlRestore::finishControl()) << "an uninstall still restores";
}

}  // namespace
