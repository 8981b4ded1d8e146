/*
 * Stores a gesture's state and window location and sends its action, and answers where the gesture
 * lies and whether it may begin.
 */
#include "platform/appkit/NSGestureRecognizer.h"

#include "platform/appkit/NSView.h"

namespace platform {

CGPoint NSGestureRecognizer::locationInView(const NSView* view) const {
  return view ? view->convertPointFromView(locationInWindow_, nullptr) : locationInWindow_;
}

bool NSGestureRecognizer::shouldBegin() {
  auto answering = delegate();
  return !answering || answering->gestureRecognizerShouldBegin(*this);
}

// State and location are stored before the action goes out, so the target reads the new values
// from the sender.
void NSGestureRecognizer::transition(NSGestureRecognizerState state, CGPoint locationInWindow) {
  state_ = state;
  locationInWindow_ = locationInWindow;
  if (auto receiver = target()) performAction(*receiver, action_, shared_from_this());
}

}  // namespace platform
