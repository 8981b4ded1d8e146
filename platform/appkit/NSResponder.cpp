/*
 * Events climb the responder chain by calling the same method on the next responder, so an
 * override that does not call the base ends the climb. Actions walk the same chain by recursion.
 */
#include "platform/appkit/NSResponder.h"

namespace platform {

ActionClass& NSResponder::classActions() {
  static ActionClass actions("NSResponder");
  return actions;
}

#define QV_PASS_ON(method)                                   \
  void NSResponder::method(const NSEvent& event) {           \
    if (auto next = nextResponder()) next->method(event);    \
  }

QV_PASS_ON(mouseDown)
QV_PASS_ON(mouseUp)
QV_PASS_ON(mouseDragged)
QV_PASS_ON(rightMouseDown)
QV_PASS_ON(rightMouseUp)
QV_PASS_ON(mouseMoved)
QV_PASS_ON(mouseEntered)
QV_PASS_ON(mouseExited)
QV_PASS_ON(scrollWheel)
QV_PASS_ON(keyDown)
QV_PASS_ON(keyUp)
QV_PASS_ON(flagsChanged)
QV_PASS_ON(mouseCancelled)

#undef QV_PASS_ON

bool NSResponder::tryToPerform(SEL action, const ObjectRef& sender) {
  // Recursion ends at the first true, so responders further along are not asked; false means the
  // chain ran out.
  if (performAction(*this, action, sender)) return true;
  auto next = nextResponder();
  return next && next->tryToPerform(action, sender);
}

}  // namespace platform
