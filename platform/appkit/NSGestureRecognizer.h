#pragma once
// NSGestureRecognizer: turns the pointer's input over a view into a gesture and sends its action to
// its target (held weakly) with itself as the sender, once per change of state. The delegate (held
// weakly) is asked whether a gesture may begin. The UI driver recognises them from its own input:
// a click is a press and release within 4 points, a pan a drag past 4 points (began, changed per
// step, ended), a press the button held 0.5 s without moving past 4 points. Main thread only.

#include <memory>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"
#include "platform/objc/Runtime.h"

namespace platform {

class NSGestureRecognizer;
class NSView;

enum class NSGestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

class NSGestureRecognizerDelegate {
 public:
  virtual ~NSGestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(NSGestureRecognizer& /*recognizer*/) { return true; }
};

class NSGestureRecognizer : public Object {
 public:
  using Ref = std::shared_ptr<NSGestureRecognizer>;

  NSGestureRecognizer(const ObjectRef& target, SEL action) : target_(target), action_(action) {}

  ObjectRef target() const { return target_.lock(); }
  SEL action() const { return action_; }
  std::shared_ptr<NSGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<NSView> view() const { return view_.lock(); }
  NSGestureRecognizerState state() const { return state_; }
  // Where the gesture is now, in the view's coordinates (null: the window's).
  CGPoint locationInView(const NSView* view) const;

  // For the driver and the view.
  void setView(const std::shared_ptr<NSView>& view) { view_ = view; }
  // The delegate's answer; true without one.
  bool shouldBegin();
  // Moves to the state at the location (in the window) and sends the action.
  void transition(NSGestureRecognizerState state, CGPoint locationInWindow);
  // Back to possible, without an action.
  void reset() { state_ = NSGestureRecognizerState::Possible; }

  std::string className() const override { return "NSGestureRecognizer"; }

 private:
  std::weak_ptr<Object> target_;
  SEL action_;
  std::weak_ptr<NSGestureRecognizerDelegate> delegate_;
  std::weak_ptr<NSView> view_;
  NSGestureRecognizerState state_ = NSGestureRecognizerState::Possible;
  CGPoint locationInWindow_;
};

class NSClickGestureRecognizer : public NSGestureRecognizer {
 public:
  using NSGestureRecognizer::NSGestureRecognizer;
  std::string className() const override { return "NSClickGestureRecognizer"; }
};

class NSPanGestureRecognizer : public NSGestureRecognizer {
 public:
  using NSGestureRecognizer::NSGestureRecognizer;
  std::string className() const override { return "NSPanGestureRecognizer"; }
};

class NSPressGestureRecognizer : public NSGestureRecognizer {
 public:
  using NSGestureRecognizer::NSGestureRecognizer;
  std::string className() const override { return "NSPressGestureRecognizer"; }
};

}  // namespace platform
