#pragma once
// A simulated Mac for the permission onboarding: a fresh root with the application's bundle
// (holding the module's stand-in resource bundle), an account whose home is "/Users/alice", a
// manual main queue, recorded URLs and posted events, macOS 15.0, and grants of choice in the
// privacy facts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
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

class PermissionFixture : public ::testing::Test {
 protected:
  static constexpr const char* appPath = "/Applications/Permissions.app";
  static constexpr const char* home = "/Users/alice";

  PermissionFixture() {
    EXPECT_TRUE(testsupport::writePermissionStandInBundle(root_.hostPath() + appPath + "/Contents/Resources",
                                                          testsupport::permissionStringsFile(QV_SOURCE_DIR)));
    bundle_.emplace(root_,
                    platform::Value::Dict{{"CFBundleIdentifier", "com.example.permissions"},
                                          {"CFBundleName", "Permissions"}},
                    appPath);
    root_.addUser("alice", ::getuid());
    testsupport::useSystemVersion(root_, "15.0");
  }

  void grant(const char* service, bool granted) { testsupport::setPrivacyGrant(root_, service, granted); }
  std::vector<std::string> openedURLs() const {
    std::vector<std::string> opened;
    for (const auto& url : opened_.openedURLs()) opened.push_back(url.absoluteString());
    return opened;
  }

  testsupport::TemporaryRoot root_;
  std::optional<testsupport::ScopedMainBundle> bundle_;
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedEventRegistry events_;
  platform::NSWorkspace::Recorder opened_;
};

}  // namespace QVPermissionManager::testing
