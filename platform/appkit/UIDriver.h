#pragma once
// UIDriver: the user, for tests and the gallery. While it lives the process has a fresh shared
// application and a manual clock with its own main queue (ScopedManualDispatch); the previous ones
// come back when it ends. It moves the pointer (following the tracking areas of every visible
// window), clicks, drags, scrolls, types, presses keys, makes windows key, switches the system
// appearance, answers modal runs and sheets, and advances the clock. Nothing else fakes events.
//
// Points are on the screen (y up) unless a call takes a view: then they are in the view's own
// coordinates (its centre when left out). Mouse events go through the application's local event
// monitors, then to the topmost window under the pointer that takes mouse events; the mouse-up and
// the drags go to the window (and view) that took the mouse-down. Keys go to the key window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSModalPresentation.h"
#include "platform/appkit/NSGestureRecognizer.h"
#include "platform/appkit/NSWindow.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace platform {

class UIDriver {
 public:
  UIDriver();
  ~UIDriver();
  UIDriver(const UIDriver&) = delete;
  UIDriver& operator=(const UIDriver&) = delete;

  NSApplication& application() { return *application_; }
  ManualClock& clock() { return dispatch_.clock(); }
  // Runs the main queue's due work, then advances the clock, running what falls due on the way.
  void advance(Duration duration);
  void runUntilIdle() { dispatch_.runUntilIdle(); }

  // Where a point of a view lies on the screen.
  static CGPoint screenPoint(const NSView& view, std::optional<CGPoint> pointInView = std::nullopt);
  // The topmost visible window under the point that takes mouse events, and the view hit in it.
  NSWindow::Ref windowAt(CGPoint screen) const;
  NSView::Ref viewAt(CGPoint screen) const;
  // Whether the window takes a mouse event at the point: over its frame unless it ignores mouse
  // events; with a fully clear background only where a view of its content is.
  static bool takesMouseEvent(const NSWindow& window, CGPoint screen);

  // The pointer.
  void moveMouse(CGPoint screen);
  void moveMouse(const NSView& view, std::optional<CGPoint> pointInView = std::nullopt);
  void press(CGPoint screen, long clickCount = 1);
  void drag(CGPoint screen);
  void release(CGPoint screen, long clickCount = 1);
  // Moves there, presses and releases.
  void click(CGPoint screen, long clickCount = 1);
  void click(const NSView& view, std::optional<CGPoint> pointInView = std::nullopt);
  void rightClick(CGPoint screen);
  // Presses at `from`, drags in `steps` even steps and releases at `to`.
  void dragFrom(CGPoint from, CGPoint to, int steps = 4);
  // Every tracking area with the pointer inside tells its owner mouseCancelled.
  void cancelMouseTracking();
  // Precise deltas are a trackpad's points, others wheel lines.
  void scroll(CGPoint screen, CGFloat deltaX, CGFloat deltaY, bool precise = true);

  // The keyboard, to the key window.
  void pressKey(std::uint16_t keyCode, NSEventModifierFlags flags = 0, const std::string& characters = "");
  // One key per character (UTF-8 code point).
  void type(const std::string& text);
  // The text arrives at once, as a paste does, in the first responder's field editor.
  void paste(const std::string& text);
  // The key window's first responder gives up its status (editing ends); the window takes it.
  void endEditing();
  void makeKey(NSWindow& window);

  // The system appearance: the global "AppleInterfaceStyle" ("Dark" or none), then
  // "AppleInterfaceThemeChangedNotification" on the distributed centre, the application's
  // "effectiveAppearance" reported by key-value observation, and viewDidChangeEffectiveAppearance
  // for every view of every window. Needs a simulated root with a user and a private bus.
  void setSystemAppearanceDark(bool dark);

  // The next modal run stops with the response (or runs the script on the modal window).
  void answerModal(NSModalResponse response);
  void answerModal(NSApplication::ModalScript script);
  // Answers the oldest alert or panel still up as a sheet or free-standing (see
  // NSModalPresentation.h); false when none is.
  bool answerModal(const NSModalAnswer& answer);
  // Ends the window's attached sheet with the response; false when it has none.
  bool answerSheet(NSWindow& window, NSModalResponse response);

  // Finding views in the windows the application holds, front to back, depth first.
  template <class View>
  std::shared_ptr<View> find(const std::function<bool(const View&)>& matches = nullptr) const {
    for (const auto& view : allViews())
      if (auto typed = std::dynamic_pointer_cast<View>(view); typed && (!matches || matches(*typed))) return typed;
    return nullptr;
  }
  NSButton::Ref findButton(const std::string& title) const;
  std::vector<NSView::Ref> allViews() const;

 private:
  NSEvent mouseEvent(NSEventType type, CGPoint screen, const NSWindow::Ref& window, long clickCount) const;
  // Through the local monitors to the window; the event the monitors let through, if any.
  void deliver(NSEvent event, const NSWindow::Ref& window);
  void movePointer(CGPoint screen);
  void trackPointer(NSEventType type);
  // Gesture recognisers of the view under a mouse-down and its ancestors (UIDriverGestures.cpp).
  void beginGestures(CGPoint screen, const NSWindow::Ref& window);
  void dragGestures(CGPoint screen);
  void endGestures(CGPoint screen);
  void recognisePress(std::uint64_t pressNumber);

  ScopedManualDispatch dispatch_;
  std::shared_ptr<NSApplication> application_;
  std::shared_ptr<NSApplication> previousApplication_;
  CGPoint previousPointer_;
  CGPoint lastPointer_;
  std::weak_ptr<NSWindow> mouseDownWindow_;
  struct GestureTracking {
    std::uint64_t pressNumber = 0;
    bool pressed = false;
    CGPoint downPoint;
    bool movedAway = false;
    std::weak_ptr<NSWindow> window;
    std::vector<std::weak_ptr<NSGestureRecognizer>> recognizers;
  };
  GestureTracking gestures_;
};

}  // namespace platform
