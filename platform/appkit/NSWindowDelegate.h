#pragma once
// NSWindowDelegate: what a window asks and tells its delegate. Every member is optional.

#include "platform/foundation/NotificationCenter.h"

namespace platform {

class NSWindow;

class NSWindowDelegate {
 public:
  virtual ~NSWindowDelegate() = default;
  // Asked by performClose; false keeps the window open.
  virtual bool windowShouldClose(NSWindow& /*window*/) { return true; }
  virtual void windowWillClose(const Notification& /*notification*/) {}
  virtual void windowDidBecomeKey(const Notification& /*notification*/) {}
  virtual void windowDidResignKey(const Notification& /*notification*/) {}
  virtual void windowDidMove(const Notification& /*notification*/) {}
  virtual void windowDidResize(const Notification& /*notification*/) {}
};

}  // namespace platform
