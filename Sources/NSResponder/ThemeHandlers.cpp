/*
 * Keeps each closure and its observer as associated values of the responder. Both public setters
 * go through setHandler, which stores the closure first and then, if no observer is there yet,
 * creates, starts and attaches one. The getters read the closure slot back.
 */
#include "Sources/NSResponder/ThemeHandlers.h"

#include "Sources/NSResponder/QVThemeObserver.h"

namespace NSResponder {
namespace {

// Only the addresses of these four constants matter, as slot keys; their values are not read.
const char systemHandlerKey = 0;
const char systemObserverKey = 0;
const char appHandlerKey = 0;
const char appObserverKey = 0;

ThemeChangedHandler storedHandler(platform::NSResponder& responder, const char* key) {
  auto* handler = responder.associatedValueAs<ThemeChangedHandler>(key);
  return handler ? *handler : nullptr;
}

void setHandler(platform::NSResponder& responder, ThemeChangedHandler handler, const char* handlerKey,
                const char* observerKey, bool system) {
  // An empty closure clears both slots, so a later non-empty one builds a new observer.
  if (!handler) {
    responder.setAssociatedValue(handlerKey, std::any());
    responder.setAssociatedValue(observerKey, std::any());
    return;
  }
  responder.setAssociatedValue(handlerKey, std::move(handler));
  // A replaced closure keeps the observer already attached, so the responder is not registered
  // twice.
  if (responder.associatedValueAs<std::shared_ptr<QVThemeObserver>>(observerKey)) return;
  // The responder must already be owned by a shared_ptr here.
  auto owner = std::static_pointer_cast<platform::NSResponder>(responder.shared_from_this());
  auto observer = std::make_shared<QVThemeObserver>(owner, system, !system);
  observer->start();
  responder.setAssociatedValue(observerKey, observer);
}

}  // namespace

ThemeChangedHandler systemThemeChangedHandler(platform::NSResponder& responder) {
  return storedHandler(responder, &systemHandlerKey);
}

void setSystemThemeChangedHandler(platform::NSResponder& responder, ThemeChangedHandler handler) {
  setHandler(responder, std::move(handler), &systemHandlerKey, &systemObserverKey, true);
}

ThemeChangedHandler appThemeChangedHandler(platform::NSResponder& responder) {
  return storedHandler(responder, &appHandlerKey);
}

void setAppThemeChangedHandler(platform::NSResponder& responder, ThemeChangedHandler handler) {
  setHandler(responder, std::move(handler), &appHandlerKey, &appObserverKey, false);
}

}  // namespace NSResponder
