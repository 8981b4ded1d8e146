#pragma once
// QVControl: a flipped control that sends its action when a click ends inside it. A press that
// starts inside an enabled control makes it its window's first responder; releasing inside sends
// the action (to the target, else along the responder chain); releasing outside sends nothing. A
// disabled control does neither.

#include "platform/appkit/NSControl.h"

namespace QVControl {

class QVControl : public platform::NSControl {
 public:
  QV_ACTION_CLASS(QVControl, platform::NSControl)
  using NSControl::NSControl;

  void mouseDown(const platform::NSEvent& event) override;
  void mouseUp(const platform::NSEvent& event) override;
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override { return true; }
  bool isFlipped() const override { return true; }

 private:
  bool isInside(const platform::NSEvent& event) const;
};

}  // namespace QVControl
