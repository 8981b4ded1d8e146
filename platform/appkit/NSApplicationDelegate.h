#pragma once
// NSApplicationDelegate: what the shared application tells its delegate, and asks it. Every
// member is optional, as in the protocol: a delegate overrides the ones it answers.

#include "platform/foundation/NotificationCenter.h"

namespace platform {

class NSApplication;

class NSApplicationDelegate {
 public:
  virtual ~NSApplicationDelegate() = default;

  // The end of launch: the event loop runs from now on.
  virtual void applicationDidFinishLaunching(const Notification& /*notification*/) {}
  // The last word before the process ends through the normal termination path.
  virtual void applicationWillTerminate(const Notification& /*notification*/) {}
  // Asked at launch; true opts into secure state restoration. Unanswered: false.
  virtual bool applicationSupportsSecureRestorableState(NSApplication& /*application*/) { return false; }
};

}  // namespace platform
