#pragma once
// One simulated Mac for the whole program (the module finds its bundle and the application's name
// once per process): the application "Permissions" with the module's stand-in resource bundle, an
// account whose home is "/Users/alice", and macOS 15.0. Each test starts from no grants, no
// protected files and no window list, with a manual main queue and recorded URLs and posted events.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/appkit/NSWorkspace.h"
#include "platform/coregraphics/EventRegistry.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PermissionStandInBundle.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace QVPermissionManager::testing {

inline constexpr const char* accessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
inline constexpr const char* fullDiskAccessPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
inline constexpr const char* screenCapturePane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

class PermissionMac : public ::testing::Environment {
 public:
  static constexpr const char* appPath = "/Applications/Permissions.app";

  void SetUp() override {
    root = std::make_unique<testsupport::TemporaryRoot>();
    EXPECT_TRUE(testsupport::writePermissionStandInBundle(root->hostPath() + appPath + "/Contents/Resources",
                                                          testsupport::permissionStringsFile(QV_SOURCE_DIR)));
    mainBundle = std::make_unique<testsupport::ScopedMainBundle>(
        *root, platform::Value::Dict{{"CFBundleIdentifier", "com.example.permissions"}, {"CFBundleName", "Permissions"}},
        appPath);
  }
  void TearDown() override {
    mainBundle.reset();
    root.reset();
  }

  static std::unique_ptr<testsupport::TemporaryRoot> root;
  static std::unique_ptr<testsupport::ScopedMainBundle> mainBundle;
};

class PermissionFixture : public ::testing::Test {
 protected:
  PermissionFixture() {
    for (const char* place : {"/Library", "/Users", "/etc", "/private/var/run/WindowServer"})
      std::filesystem::remove_all(root_.host(place));
    root_.addUser("alice", ::getuid());
    testsupport::useSystemVersion(root_, "15.0");
  }

  void grant(const char* service, bool granted) { testsupport::setPrivacyGrant(root_, service, granted); }
  std::vector<std::string> openedURLs() const {
    std::vector<std::string> opened;
    for (const auto& url : opened_.openedURLs()) opened.push_back(url.absoluteString());
    return opened;
  }

  const testsupport::TemporaryRoot& root_ = *PermissionMac::root;
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedEventRegistry events_;
  platform::NSWorkspace::Recorder opened_;
};

}  // namespace QVPermissionManager::testing
