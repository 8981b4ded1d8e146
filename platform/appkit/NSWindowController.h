/*
 * Holds its window strongly and forwards showing and closing to it, doing nothing while none is
 * set; the window points back weakly, so neither keeps the other alive.
 */
#pragma once
// NSWindowController: owns a window and shows it.

#include <memory>

#include "platform/appkit/NSWindow.h"

namespace platform {

class NSWindowController : public NSResponder {
 public:
  using Ref = std::shared_ptr<NSWindowController>;
  QV_ACTION_CLASS(NSWindowController, NSResponder)

  const NSWindow::Ref& window() const { return window_; }
  void setWindow(NSWindow::Ref window) {
    window_ = std::move(window);
    // shared_from_this needs a shared_ptr already owning the controller, so a constructor can't
    // call setWindow.
    if (window_) window_->setWindowController(std::static_pointer_cast<NSWindowController>(shared_from_this()));
  }
  void showWindow(const ObjectRef& sender) {
    if (window_) window_->makeKeyAndOrderFront(sender);
  }
  void close() {
    if (window_) window_->close();
  }

 private:
  NSWindow::Ref window_;
};

}  // namespace platform
