#pragma once
// QVHudWindow: a window that never becomes key or main, so that a HUD never takes focus from the
// window it covers.

#include "platform/appkit/NSWindow.h"

namespace QVHud {

class QVHudWindow : public platform::NSWindow {
 public:
  QV_ACTION_CLASS(QVHudWindow, platform::NSWindow)
  using NSWindow::NSWindow;

  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }
};

}  // namespace QVHud
