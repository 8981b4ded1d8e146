#pragma once
// NSResponder: the chain that events and actions travel along. An event a responder does not handle
// goes on to its next responder (held weakly: a view's is its superview, the content view's its
// window); at the end of the chain it is dropped.

#include <memory>

#include "platform/appkit/NSEvent.h"
#include "platform/foundation/Object.h"
#include "platform/objc/ActionClass.h"

namespace platform {

class NSResponder : public Object, public ActionTarget {
 public:
  using Ref = std::shared_ptr<NSResponder>;

  static ActionClass& classActions();
  const ActionClass& actionClass() const override { return classActions(); }

  Ref nextResponder() const { return nextResponder_.lock(); }
  void setNextResponder(const Ref& responder) { nextResponder_ = responder; }

  virtual bool acceptsFirstResponder() const { return false; }
  // Asked by the window when it makes this responder first (true: it agrees) or moves away from it.
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }

  // Each passes the event on to the next responder.
  virtual void mouseDown(const NSEvent& event);
  virtual void mouseUp(const NSEvent& event);
  virtual void mouseDragged(const NSEvent& event);
  virtual void rightMouseDown(const NSEvent& event);
  virtual void rightMouseUp(const NSEvent& event);
  virtual void mouseMoved(const NSEvent& event);
  virtual void mouseEntered(const NSEvent& event);
  virtual void mouseExited(const NSEvent& event);
  virtual void scrollWheel(const NSEvent& event);
  virtual void keyDown(const NSEvent& event);
  virtual void keyUp(const NSEvent& event);
  virtual void flagsChanged(const NSEvent& event);
  // The pointer's tracking was cancelled (the UI driver's cancelMouseTracking).
  virtual void mouseCancelled(const NSEvent& event);

  // Runs the action on the first responder of the chain, from this one, that answers it.
  bool tryToPerform(SEL action, const ObjectRef& sender);

  std::string className() const override { return actionClass().name(); }

 private:
  std::weak_ptr<NSResponder> nextResponder_;
};

}  // namespace platform
