#pragma once
// A simulated Mac for the shortcut manager: a fresh root with the application's bundle (holding the
// module's resource bundle), a manual main queue, an in-process distributed centre, recorded alert
// volumes, beeps, alerts and opened URLs, an OS version and the Accessibility grant of choice.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "Sources/QVShortcutView/QVShortcutManager.h"
#include "platform/appkit/NSBeep.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/audiotoolbox/AudioServices.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/coregraphics/EventRegistry.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/Eventually.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/ShortcutStandInBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace QVShortcutView::testing {

inline constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000,
                               function = 0x800000;
inline constexpr std::uint16_t keyK = 40, keyQ = 12, keySpace = 49, keyF5 = 96;

// The test application, which holds the module's stand-in bundle.
inline constexpr const char* shortcutsAppPath = "/Applications/Shortcuts.app";

inline std::string stringsFile() {
  return std::string(QV_SOURCE_DIR) + "/Sources/QVShortcutView/Resources/en.lproj/Localizable.strings";
}

class ShortcutFixture : public ::testing::Test {
 protected:
  static constexpr const char* appPath = shortcutsAppPath;

  ShortcutFixture() {
    EXPECT_TRUE(testsupport::writeShortcutStandInBundle(root_.hostPath() + appPath + "/Contents/Resources",
                                                        stringsFile()));
    bundle_.emplace(root_, platform::Value::Dict{{"CFBundleIdentifier", "com.example.shortcuts"}}, appPath);
    useSystem("26.1");
  }

  void useSystem(const std::string& version) { testsupport::useSystemVersion(root_, version); }
  void trust(bool granted) { testsupport::setPrivacyGrant(root_, platform::kTCCServiceAccessibility, granted); }
  void setAlertVolume(float volume) {
    platform::AudioServicesSetProperty(platform::kAudioServicesPropertySystemAlertVolume, 0, nullptr, sizeof volume,
                                       &volume);
  }
  static float alertVolume() { return platform::AlertVolume::current(); }

  // Pumps the main queue until the manager's poll has brought its tap where it should be.
  static bool tapSettles(const QVShortcutManager& manager, bool running, const std::function<void()>& pump) {
    return testsupport::eventually(
        [&] {
          pump();
          return manager.isEventTapRunning() == running;
        },
        std::chrono::milliseconds(5000));
  }

  static QVShortcut::Ref shortcut(std::uint16_t keyCode, std::uint64_t flags) { return QVShortcut::make(keyCode, flags); }
  // An action that counts its runs.
  static QVHotKey::Action counting(int& runs) {
    return [&runs] { ++runs; };
  }

  testsupport::TemporaryRoot root_;
  std::optional<testsupport::ScopedMainBundle> bundle_;
  std::shared_ptr<platform::LoopbackNotificationTransport> loopback_ =
      std::make_shared<platform::LoopbackNotificationTransport>();
  platform::ScopedNotificationTransport transport_{loopback_};
  platform::ScopedManualDispatch dispatch_;
  platform::AlertVolume::ScopedAudioServices audio_;
  platform::ScopedBeepRecorder beeps_;
  platform::ScopedEventRegistry events_;
  platform::NSWorkspace::Recorder opened_;
};

}  // namespace QVShortcutView::testing
