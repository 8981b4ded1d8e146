/*
 * Tests where a click begins and ends against the control's own bounds, and passes the event on to
 * NSControl whatever the outcome. mouseUp() checks the enabled state and position afresh, using
 * nothing recorded by mouseDown().
 */
#include "Sources/QVControl/QVControl.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"

namespace QVControl {

// A null source view means window coordinates, which is what the event carries.
bool QVControl::isInside(const platform::NSEvent& event) const {
  // The platform's point-in-rectangle test: the left and top edges are inside (flipped).
  return platform::CGRectContainsPoint(bounds(), convertPointFromView(event.locationInWindow, nullptr));
}

void QVControl::mouseDown(const platform::NSEvent& event) {
  if (isEnabled() && isInside(event))
    if (auto owner = window()) owner->makeFirstResponder(std::static_pointer_cast<platform::NSResponder>(shared_from_this()));
  NSControl::mouseDown(event);
}

void QVControl::mouseUp(const platform::NSEvent& event) {
  if (isEnabled() && action() && isInside(event))
    platform::NSApplication::shared().sendAction(action(), target(), shared_from_this());
  NSControl::mouseUp(event);
}

}  // namespace QVControl
