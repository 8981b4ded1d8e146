/*
 * Lets a control call a closure when clicked and lets the mouse pass through it. Handler and flag
 * live on the control under private keys, while one class-wide action and one hit-test rule, added
 * by install(), look them up when an event arrives. The functions that read or write these values
 * call install() first, so callers need no set-up step.
 */
#include "Sources/NSControl/ClickHandler.h"

#include "platform/foundation/Value.h"

namespace NSControl {

namespace {

// The address serves as the key, not the value: the two constants are equal but are distinct
// objects.
const char clickedHandlerKey = 0;
const char ignoresMouseEventsKey = 0;

}  // namespace

platform::SEL controlClickedSelector() {
  static const platform::SEL selector = platform::NSSelectorFromString("controlClicked");
  return selector;
}

void install() {
  static bool installed = false;
  if (installed) return;
  // Later calls return early, so the action and the hit-test rule are added once.
  installed = true;
  platform::NSControl::classActions().addAction(
      controlClickedSelector(), [](platform::Object& receiver, const platform::ObjectRef& /*sender*/) {
        controlClicked(static_cast<platform::NSControl&>(receiver));
      });
  platform::NSControl::addHitTestPassRule([](const platform::NSControl& control) {
    return ignoresMouseEvents(const_cast<platform::NSControl&>(control));
  });
}

void setClickedHandler(platform::NSControl& control, ClickedHandler handler) {
  install();
  // A handler that is none is stored as an empty any, so that clickedHandler() finds no function
  // under the key.
  control.setAssociatedValue(&clickedHandlerKey, handler ? std::any(std::move(handler)) : std::any());
  control.setTarget(control.shared_from_this());
  control.setAction(controlClickedSelector());
}

ClickedHandler clickedHandler(platform::NSControl& control) {
  install();
  auto* handler = control.associatedValueAs<ClickedHandler>(&clickedHandlerKey);
  return handler ? *handler : nullptr;
}

void controlClicked(platform::NSControl& control) {
  // A copy: the handler may replace itself.
  if (auto handler = clickedHandler(control)) handler(control);
}

bool ignoresMouseEvents(platform::NSControl& control) {
  install();
  auto* stored = control.associatedValueAs<platform::Value>(&ignoresMouseEventsKey);
  // Nothing stored and a value that is not a Boolean both read as false.
  return stored && stored->boolean().value_or(false);
}

void setIgnoresMouseEvents(platform::NSControl& control, bool ignores) {
  install();
  control.setAssociatedValue(&ignoresMouseEventsKey, platform::Value(ignores));
}

}  // namespace NSControl
