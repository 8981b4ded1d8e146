#include "login/AppDelegate.h"

#include <cstdio>
#include <cstdlib>

#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/URL.h"

namespace {

platform::URL mainApplicationURL() {
  auto url = platform::URL::fromString(mainApplicationURLText);
  if (!url) {
    // The text is a constant that always forms a URL; reaching this is a broken build.
    std::fprintf(stderr, "Moravel: \"%s\" is not a URL\n", mainApplicationURLText);
    std::abort();
  }
  return *url;
}

}  // namespace

void AppDelegate::applicationDidFinishLaunching(const platform::Notification& /*notification*/) {
  // Nobody to tell when the main application cannot be opened: the user logs in either way.
  platform::NSWorkspace::shared().openURL(mainApplicationURL());
  platform::DispatchQueue::main()->asyncAfter(quitDelay, [] { platform::NSApplication::shared().terminate(nullptr); });
}

void AppDelegate::applicationWillTerminate(const platform::Notification& /*notification*/) {}

bool AppDelegate::applicationSupportsSecureRestorableState(platform::NSApplication& /*application*/) {
  return true;
}
