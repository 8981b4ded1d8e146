#pragma once
// Closures for click, pan and press gestures on any view, and for mouse tracking. Each gesture
// helper adds a new recogniser whose target is the view and whose action is the module's category
// method of its kind; the view keeps one closure per kind, the latest, which every recogniser of
// that kind calls. Mouse tracking is one tracker per view that owns a tracking area (of the zero
// rectangle: it covers the view only with NSTrackingInVisibleRect) and forwards entered, moved,
// exited and cancelled to the closure.

#include <functional>
#include <memory>

#include "platform/appkit/NSGestureRecognizer.h"
#include "platform/appkit/NSView.h"

namespace NSView {

template <class Recognizer>
using GestureHandler = std::function<void(platform::NSView& view, Recognizer& recognizer)>;
using ClickHandler = GestureHandler<platform::NSClickGestureRecognizer>;
using PanHandler = GestureHandler<platform::NSPanGestureRecognizer>;
using PressHandler = GestureHandler<platform::NSPressGestureRecognizer>;

// The delegate is set only when one is given.
void addClickGesture(platform::NSView& view, ClickHandler handler,
                     const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate = nullptr);
void addPanGesture(platform::NSView& view, PanHandler handler,
                   const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate = nullptr);
void addPressGesture(platform::NSView& view, PressHandler handler,
                     const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate = nullptr);

// The category's gesture actions: the view's closure of the kind, if any, with the sender.
void runClickHandler(platform::NSView& view, platform::NSClickGestureRecognizer& recognizer);
void runPanHandler(platform::NSView& view, platform::NSPanGestureRecognizer& recognizer);
void runPressHandler(platform::NSView& view, platform::NSPressGestureRecognizer& recognizer);

enum class QVMouseTrackingPhase { entered, moved, exited, cancelled };
using MouseTrackingHandler =
    std::function<void(platform::NSView& view, QVMouseTrackingPhase phase, const platform::NSEvent& event)>;

// Replaces the view's mouse tracking.
void setMouseTracking(platform::NSView& view, platform::NSTrackingAreaOptions options, MouseTrackingHandler handler);
// Ends it, if any.
void removeMouseTracking(platform::NSView& view);

}  // namespace NSView
