#pragma once
// QVTipWindow (private to the tip button): a borderless window that shows a one-line tip on a
// tool-tip material with a thin grey rim. It never becomes key or main, lets the mouse through and
// is kept when closed (the button drops it). Main thread only.

#include <memory>
#include <string>

#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NSVisualEffectView.h"
#include "platform/appkit/NSWindow.h"

namespace QVTipButton {

class QVTipWindow : public platform::NSWindow {
 public:
  using Ref = std::shared_ptr<QVTipWindow>;
  QV_ACTION_CLASS(QVTipWindow, platform::NSWindow)

  static Ref make();
  // Use make(); public for std::make_shared.
  QVTipWindow();

  const std::string& tip() const { return tip_; }
  // Shows the text and fits the window to it.
  virtual void setTip(std::string tip);
  // Puts the window at the pointer, next to the button, as a child of the button's window; nothing
  // without a window or a screen.
  virtual void showFor(const platform::NSView& button);

  const platform::NSTextField::Ref& titleLabel();
  const platform::NSVisualEffectView::Ref& effectView();

  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }

 private:
  // The label takes the text and its fitting size; the window wraps it with 3 points on each side.
  void refresh();

  std::string tip_;
  platform::NSTextField::Ref titleLabel_;
  platform::NSVisualEffectView::Ref effectView_;
};

}  // namespace QVTipButton
