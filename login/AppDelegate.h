#pragma once
// The login item's application delegate: at the end of launch it opens the main application
// through its URL scheme and quits ten seconds later. It keeps no state.

#include <chrono>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSApplicationDelegate.h"
#include "platform/dispatch/TimePoint.h"
#include "platform/foundation/Object.h"

// The main application's URL scheme, and how long the launcher stays after asking for it.
inline constexpr const char* mainApplicationURLText = "voltmere://";
inline constexpr platform::Duration quitDelay = std::chrono::seconds(10);

class AppDelegate : public platform::Object, public platform::NSApplicationDelegate {
 public:
  void applicationDidFinishLaunching(const platform::Notification& notification) override;
  void applicationWillTerminate(const platform::Notification& notification) override;
  bool applicationSupportsSecureRestorableState(platform::NSApplication& application) override;
};
