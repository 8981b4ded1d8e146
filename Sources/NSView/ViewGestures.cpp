/*
 * Bridges target-action gesture recognisers to closures kept on the view as associated values.
 * Adding a gesture stores the closure under the key of its kind; when the recogniser fires, the
 * matching run function looks it up under that key and calls it. Mouse tracking keeps its tracker
 * on the view in the same way, so the view holds all of this state.
 */
#include "Sources/NSView/ViewGestures.h"

#include "Sources/NSView/QVMouseTracker.h"
#include "Sources/NSView/ViewAppearance.h"

namespace NSView {
namespace {

// Only the addresses of these serve as keys, so every kind needs a variable of its own; sharing
// one would let one kind overwrite another.
const char clickHandlerKey = 0;
const char panHandlerKey = 0;
const char pressHandlerKey = 0;
const char mouseTrackerKey = 0;

template <class Recognizer>
void addGesture(platform::NSView& view, const char* key, const char* action, GestureHandler<Recognizer> handler,
                const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate) {
  // The action's selector has to exist on the view class before a recogniser can send it.
  install();
  auto recognizer = std::make_shared<Recognizer>(view.shared_from_this(), platform::NSSelectorFromString(action));
  if (delegate) recognizer->setDelegate(delegate);
  view.addGestureRecognizer(recognizer);
  // Stored as exactly GestureHandler<Recognizer>, the type runGesture asks for; the two must
  // change together.
  view.setAssociatedValue(key, std::move(handler));
}

template <class Recognizer>
void runGesture(platform::NSView& view, const char* key, Recognizer& recognizer) {
  auto* handler = view.associatedValueAs<GestureHandler<Recognizer>>(key);
  // Covers both no closure and an empty one, which would throw if called.
  if (!handler || !*handler) return;
  auto call = *handler;  // the closure may replace itself
  call(view, recognizer);
}

}  // namespace

void addClickGesture(platform::NSView& view, ClickHandler handler,
                     const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate) {
  addGesture(view, &clickHandlerKey, "clickHandler:", std::move(handler), delegate);
}

void addPanGesture(platform::NSView& view, PanHandler handler,
                   const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate) {
  addGesture(view, &panHandlerKey, "panHandler:", std::move(handler), delegate);
}

void addPressGesture(platform::NSView& view, PressHandler handler,
                     const std::shared_ptr<platform::NSGestureRecognizerDelegate>& delegate) {
  addGesture(view, &pressHandlerKey, "pressHandler:", std::move(handler), delegate);
}

void runClickHandler(platform::NSView& view, platform::NSClickGestureRecognizer& recognizer) {
  runGesture(view, &clickHandlerKey, recognizer);
}

void runPanHandler(platform::NSView& view, platform::NSPanGestureRecognizer& recognizer) {
  runGesture(view, &panHandlerKey, recognizer);
}

void runPressHandler(platform::NSView& view, platform::NSPressGestureRecognizer& recognizer) {
  runGesture(view, &pressHandlerKey, recognizer);
}

void setMouseTracking(platform::NSView& view, platform::NSTrackingAreaOptions options, MouseTrackingHandler handler) {
  removeMouseTracking(view);
  // The view must already be owned by a shared_ptr, or shared_from_this throws.
  auto self = std::static_pointer_cast<platform::NSView>(view.shared_from_this());
  auto tracker = std::make_shared<QVMouseTracker>(self, options, std::move(handler));
  tracker->attach();
  view.setAssociatedValue(&mouseTrackerKey, tracker);
}

// Detaches before clearing the value, because clearing gives up the view's reference to the
// tracker.
void removeMouseTracking(platform::NSView& view) {
  if (auto* tracker = view.associatedValueAs<std::shared_ptr<QVMouseTracker>>(&mouseTrackerKey)) (*tracker)->detach();
  view.setAssociatedValue(&mouseTrackerKey, std::any());
}

}  // namespace NSView
