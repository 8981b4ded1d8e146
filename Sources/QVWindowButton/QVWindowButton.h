#pragma once
// QVWindowButton: one round close, minimise or full-screen button drawn from its type and three
// states: its window is key (isActive), the pointer is over it (isHover: the symbol shows), its
// window is in full screen (a minimise button then turns dark grey and is disabled). It follows
// its window's key and full-screen notifications from the next one on (the current state is not
// read), tracks the pointer itself unless ignoreMouseHover, and sends its action on every
// mouse-up, wherever the pointer is then. It performs no window operation itself. Main thread only.

#include <memory>

#include "Sources/QVWindowButton/QVWindowButtonType.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSControl.h"

namespace QVWindowButton {

class QVWindowButton : public platform::NSControl {
 public:
  using Ref = std::shared_ptr<QVWindowButton>;
  QV_ACTION_CLASS(QVWindowButton, platform::NSControl)

  // A zero frame and the type, stored without the assignment's effect.
  static Ref make(QVWindowButtonType type);
  static Ref make(platform::CGRect frame);
  explicit QVWindowButton(platform::CGRect frame = platform::CGRectZero) : NSControl(frame) {}
  ~QVWindowButton() override;

  // Every assignment runs its effect, also of an equal value.
  QVWindowButtonType buttonType() const { return buttonType_; }
  virtual void setButtonType(QVWindowButtonType type);  // clears isHover, redraws
  bool ignoreMouseHover() const { return ignoreMouseHover_; }
  virtual void setIgnoreMouseHover(bool ignore);  // updates the tracking area
  bool isActive() const { return isActive_; }
  virtual void setIsActive(bool active);  // redraws
  bool isHover() const { return isHover_; }
  virtual void setIsHover(bool hover);  // redraws
  bool isWindowFullScreen() const { return isWindowFullScreen_; }
  virtual void setIsWindowFullScreen(bool fullScreen) { isWindowFullScreen_ = fullScreen; }

  void viewDidMoveToWindow() override;
  void updateTrackingAreas() override;
  void mouseDown(const platform::NSEvent& event) override;
  void mouseUp(const platform::NSEvent& event) override;
  void mouseEntered(const platform::NSEvent& event) override;
  void mouseExited(const platform::NSEvent& event) override;
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override { return true; }
  // The first click into an inactive window already acts.
  bool acceptsFirstMouse(const platform::NSEvent* /*event*/) const { return true; }
  void draw(platform::CGRect dirtyRect) override;

 private:
  void windowDidBecomeActive();
  void windowDidResignActive();
  void windowDidFullScreen();
  void windowDidExitFullScreen();
  void observeWindow(const char* name, void (QVWindowButton::*handler)());
  void removeTrackingAreas();
  bool isInOperateRow() const;
  void drawSymbol(const platform::NSColor::Ref& color) const;
  static platform::NSColor::Ref RGBA(platform::CGFloat red, platform::CGFloat green, platform::CGFloat blue,
                                     platform::CGFloat alpha);

  QVWindowButtonType buttonType_ = QVWindowButtonType::close;
  bool ignoreMouseHover_ = false;
  bool isActive_ = false;
  bool isHover_ = false;
  bool isWindowFullScreen_ = false;
};

}  // namespace QVWindowButton
