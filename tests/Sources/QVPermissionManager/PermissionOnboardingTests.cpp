// The whole onboarding on the simulated Mac, with the system's own probes: the window comes up,
// the user authorizes, the privacy facts change, the rows follow and the window goes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Sources/QVPermissionManager/QVPermissionItem.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"
#include "platform/appkit/UIDriver.h"
#include "platform/coregraphics/CGWindowList.h"
#include "tests/Sources/QVPermissionManager/PermissionFixture.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/RunningProgram.h"

namespace QVPermissionManager::testing {
namespace {

using namespace std::chrono_literals;

// Installs no replacement probes, so the grants are read the way the application reads them: from
// the privacy facts and, for Screen Recording, also from the window list.
class PermissionOnboarding : public PermissionFixture {
 protected:
  // The body runs after finder_ has been started, so the list can name a live process. The base
  // constructor has already cleared the old window list.
  PermissionOnboarding() {
    // The Finder shows a named window: Screen Recording reads as granted once the facts say so.
    testsupport::writePropertyList(
        root_, platform::windowServerListPath,
        platform::Value::Array{platform::Value::Dict{
            {"pid", static_cast<std::int64_t>(finder_.pid())}, {"layer", 0}, {"onscreen", true}, {"name", "Home"}}});
  }

  // The root is shared by the whole program and the fixture does not clear /System, so a copy from
  // an earlier test may still be there and has to be overwritten.
  static std::string installedFinder() {
    const std::string path = PermissionMac::root->host("/System/Library/CoreServices/Finder");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(testsupport::RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess"), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  // An empty result serves the test as the sign that no onboarding window is up.
  std::vector<QVPermissionItem::Ref> shownRows() {
    std::vector<QVPermissionItem::Ref> rows;
    for (const auto& window : driver_.application().orderedWindows())
      if (auto controller = std::dynamic_pointer_cast<QVPermissionWindowController>(window->windowController()))
        for (const auto& view : controller->permissionVc()->box()->contentView()->subviews())
          if (auto row = std::dynamic_pointer_cast<QVPermissionItem>(view)) rows.push_back(row);
    return rows;
  }
  // Both signs must agree: the checkbox is on and the Authorize button is hidden. A row that
  // updated only one of them does not count as granted.
  static bool granted(QVPermissionItem& row) {
    return row.checkBtn()->state() == platform::NSControlStateValueOn && row.authBtn()->isHidden();
  }

  testsupport::RunningProgram finder_{installedFinder()};
  platform::UIDriver driver_;
};

TEST_F(PermissionOnboarding, TheRowsFollowTheGrantsAndTheWindowClosesWhenAllAreGranted) {
  // The shared manager is used because it is the one the rows turn to when their buttons are
  // clicked, and it outlives the test.
  auto& manager = *QVPermissionManager::shared();
  int passed = 0;
  manager.allAuthPassedHandler = [&] { ++passed; };
  manager.showPermissionAuth({QVPermissionModel::make(QVPermissionAuthType::accessibility, ""),
                              QVPermissionModel::make(QVPermissionAuthType::screenCapture, "")});
  EXPECT_TRUE(shownRows().empty()) << "the window comes with the first tick";
  driver_.advance(1s);
  auto rows = shownRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(granted(*rows[0]));
  EXPECT_FALSE(granted(*rows[1]));

  driver_.click(*rows[0]->authBtn());
  EXPECT_EQ(openedURLs(), std::vector<std::string>{accessibilityPane});
  ASSERT_EQ(events_.posted().size(), 1u) << "the mouse-up at the pointer";
  // Changing the facts does not touch the rows by itself; the tick within the next second probes
  // again and updates them. One granted row of two leaves the window open.
  grant(platform::kTCCServiceAccessibility, true);
  driver_.advance(1s);
  EXPECT_TRUE(granted(*rows[0]));
  EXPECT_FALSE(granted(*rows[1]));
  EXPECT_EQ(shownRows().size(), 2u);

  driver_.click(*rows[1]->authBtn());
  EXPECT_EQ(openedURLs().back(), screenCapturePane);
  grant(platform::kTCCServiceScreenCapture, true);
  driver_.advance(1s);
  EXPECT_TRUE(shownRows().empty()) << "everything granted: the window is gone";
  EXPECT_EQ(passed, 1);
  // Three more ticks' worth of time would raise the count above 1 if the poll were still running.
  driver_.advance(3s);
  EXPECT_TRUE(shownRows().empty());
  EXPECT_EQ(passed, 1) << "the poll has stopped";
  // The handler holds a reference to the local counter, so it must not stay behind in the shared
  // manager.
  manager.allAuthPassedHandler = nullptr;
}

}  // namespace
}  // namespace QVPermissionManager::testing
