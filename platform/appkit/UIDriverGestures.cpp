// How the UI driver recognises gestures from its own pointer input.
#include <cmath>

#include "platform/appkit/UIDriver.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform {

namespace {

constexpr CGFloat gestureSlop = 4;
// Counted on the main queue's manual clock, so a long press needs the driver to advance the time
// between press and release.
constexpr Duration pressDuration = std::chrono::milliseconds(500);

template <class Kind>
bool isKind(const NSGestureRecognizer& recognizer) {
  return dynamic_cast<const Kind*>(&recognizer) != nullptr;
}

}  // namespace

void UIDriver::beginGestures(CGPoint screen, const NSWindow::Ref& window) {
  // Replaces all that was known of the last press; the higher number makes a timer still pending
  // from it worthless.
  gestures_ = GestureTracking{gestures_.pressNumber + 1, true, screen, false, window, {}};
  if (!window) return;
  // Collects from the innermost view outwards, so a view's recognisers are served before those of
  // its ancestors.
  for (auto view = window->rootView()->hitTest(window->convertPointFromScreen(screen)); view; view = view->superview())
    for (const auto& recognizer : view->gestureRecognizers()) {
      recognizer->reset();
      gestures_.recognizers.push_back(recognizer);
    }
  // The timer is never cancelled; it carries its press's number instead. If press 1 is released
  // and press 2 follows at 300 ms, the timer at 500 ms finds number 2 and does nothing, and press
  // 2 is recognised at 800 ms.
  std::uint64_t pressNumber = gestures_.pressNumber;
  DispatchQueue::main()->asyncAfter(pressDuration, [this, pressNumber] { recognisePress(pressNumber); });
}

void UIDriver::recognisePress(std::uint64_t pressNumber) {
  if (!gestures_.pressed || gestures_.movedAway || gestures_.pressNumber != pressNumber) return;
  auto window = gestures_.window.lock();
  CGPoint location = window ? window->convertPointFromScreen(gestures_.downPoint) : gestures_.downPoint;
  for (const auto& weak : gestures_.recognizers)
    if (auto recognizer = weak.lock(); recognizer && isKind<NSPressGestureRecognizer>(*recognizer) && recognizer->shouldBegin())
      recognizer->transition(NSGestureRecognizerState::Began, location);
}

void UIDriver::dragGestures(CGPoint screen) {
  if (!gestures_.pressed) return;
  auto window = gestures_.window.lock();
  CGPoint location = window ? window->convertPointFromScreen(screen) : screen;
  // A move by (3, 2) is about 3.6 and stays within the slop, one by (3, 3) is about 4.2 and leaves
  // it; exactly 4 is still within.
  bool beyondSlop = std::hypot(screen.x - gestures_.downPoint.x, screen.y - gestures_.downPoint.y) > gestureSlop;
  // True for just one drag of a press, the one that first leaves the slop. A pan that declines to
  // begin there is not asked again, and as movedAway stays set, coming back does not make the
  // press a click.
  bool starting = beyondSlop && !gestures_.movedAway;
  if (beyondSlop) gestures_.movedAway = true;
  for (const auto& weak : gestures_.recognizers) {
    auto recognizer = weak.lock();
    if (!recognizer || !isKind<NSPanGestureRecognizer>(*recognizer)) continue;
    if (starting && recognizer->shouldBegin()) {
      recognizer->transition(NSGestureRecognizerState::Began, location);
    } else if (!starting && (recognizer->state() == NSGestureRecognizerState::Began ||
                             recognizer->state() == NSGestureRecognizerState::Changed)) {
      recognizer->transition(NSGestureRecognizerState::Changed, location);
    }
  }
}

void UIDriver::endGestures(CGPoint screen) {
  if (!gestures_.pressed) return;
  gestures_.pressed = false;
  auto window = gestures_.window.lock();
  CGPoint location = window ? window->convertPointFromScreen(screen) : screen;
  bool withinSlop = std::hypot(screen.x - gestures_.downPoint.x, screen.y - gestures_.downPoint.y) <= gestureSlop;
  // Works on a copy, because an action run by a transition may start a new press and replace the
  // list during the loop.
  auto recognizers = gestures_.recognizers;
  gestures_.recognizers.clear();
  for (const auto& weak : recognizers) {
    auto recognizer = weak.lock();
    if (!recognizer) continue;
    bool inProgress = recognizer->state() == NSGestureRecognizerState::Began ||
                      recognizer->state() == NSGestureRecognizerState::Changed;
    // Ends pans and long presses alike; a click has no earlier state and goes straight to Ended.
    if (inProgress) {
      recognizer->transition(NSGestureRecognizerState::Ended, location);
    } else if (isKind<NSClickGestureRecognizer>(*recognizer) && withinSlop && !gestures_.movedAway &&
               recognizer->shouldBegin()) {
      recognizer->transition(NSGestureRecognizerState::Ended, location);
    }
  }
}

}  // namespace platform
