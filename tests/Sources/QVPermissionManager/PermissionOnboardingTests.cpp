// The whole onboarding on the simulated Mac, with the system's probes: the window opens on the
// poll's first tick, a row's Authorize opens its pane, and the rows follow the grants as the user
// gives them until the window closes by itself.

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

using std::chrono::milliseconds;
using Kind = QVPermissionAuthType;

class PermissionOnboardingTest : public PermissionFixture {
 protected:
  PermissionOnboardingTest() {
    // A Finder window, whose name only shows with Screen Recording.
    testsupport::writePropertyList(
        root_, platform::windowServerListPath,
        platform::Value::Array{platform::Value::Dict{{"pid", finder_.pid()}, {"layer", 0}, {"name", "Documents"},
                                                     {"onscreen", true}}});
  }

  static std::string installedFinder() {
    const std::string path = PermissionMac::root->host("/System/Library/CoreServices/Finder");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(testsupport::RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess"), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  std::shared_ptr<QVPermissionWindowController> shownController() {
    for (const auto& window : driver_.application().orderedWindows())
      if (auto controller = std::dynamic_pointer_cast<QVPermissionWindowController>(window->windowController()))
        return controller;
    return nullptr;
  }
  static std::shared_ptr<QVPermissionItem> row(const QVPermissionWindowController& controller, Kind kind) {
    for (const auto& view : controller.permissionVc()->box()->contentView()->subviews())
      if (auto item = std::dynamic_pointer_cast<QVPermissionItem>(view); item && item->model()->authType == kind)
        return item;
    return nullptr;
  }
  static bool shownGranted(QVPermissionItem& item) {
    return item.checkBtn()->state() == platform::NSControlStateValueOn && item.authBtn()->isHidden();
  }

  testsupport::RunningProgram finder_{installedFinder()};
  platform::UIDriver driver_;
};

TEST_F(PermissionOnboardingTest, TheRowsFollowTheGrantsUntilTheWindowClosesByItself) {
  auto manager = QVPermissionManager::make();
  int allPassed = 0;
  manager->allAuthPassedHandler = [&] { ++allPassed; };
  manager->showPermissionAuth({QVPermissionModel::make(Kind::accessibility, ""),
                               QVPermissionModel::make(Kind::screenCapture, "to record the screen")});
  driver_.advance(milliseconds(1000));
  auto controller = shownController();
  ASSERT_TRUE(controller) << "the first tick shows the window";
  auto accessibility = row(*controller, Kind::accessibility);
  auto screen = row(*controller, Kind::screenCapture);
  ASSERT_TRUE(accessibility && screen);
  EXPECT_FALSE(shownGranted(*accessibility));
  EXPECT_FALSE(shownGranted(*screen));

  controller->window()->layoutIfNeeded();
  driver_.click(*accessibility->authBtn());
  EXPECT_EQ(openedURLs(), std::vector<std::string>{accessibilityPane});
  auto posted = events_.posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].event.type(), platform::kCGEventLeftMouseUp);

  grant(platform::kTCCServiceAccessibility, true);
  driver_.advance(milliseconds(1000));
  EXPECT_TRUE(shownGranted(*accessibility)) << "within a second of the grant";
  EXPECT_FALSE(shownGranted(*screen));
  EXPECT_TRUE(shownController());

  grant(platform::kTCCServiceScreenCapture, true);
  driver_.advance(milliseconds(1000));
  EXPECT_FALSE(shownController()) << "everything granted: the window closes";
  EXPECT_EQ(allPassed, 1);
  driver_.advance(milliseconds(3000));
  EXPECT_FALSE(shownController());
  EXPECT_EQ(allPassed, 1) << "the poll has stopped";
}

}  // namespace
}  // namespace QVPermissionManager::testing
