#include "platform/coregraphics/CGEvent.h"

#include "platform/coregraphics/EventRegistry.h"

namespace platform {

std::int64_t CGEvent::integerValueField(CGEventField field) const {
  auto found = fields_.find(field);
  return found == fields_.end() ? 0 : found->second;
}

CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef, CGKeyCode virtualKey, bool keyDown) {
  if (EventRegistry::current().failsEventCreation()) return nullptr;
  auto event = std::make_shared<CGEvent>(keyDown ? kCGEventKeyDown : kCGEventKeyUp);
  event->setIntegerValueField(kCGKeyboardEventKeycode, virtualKey);
  return event;
}

CGEventType CGEventGetType(const CGEventRef& event) { return event ? event->type() : kCGEventNull; }

CGEventFlags CGEventGetFlags(const CGEventRef& event) { return event ? event->flags() : 0; }

void CGEventSetFlags(const CGEventRef& event, CGEventFlags flags) {
  if (event) event->setFlags(flags);
}

std::int64_t CGEventGetIntegerValueField(const CGEventRef& event, CGEventField field) {
  return event ? event->integerValueField(field) : 0;
}

void CGEventPost(CGEventTapLocation tap, const CGEventRef& event) {
  if (event) EventRegistry::current().post(tap, *event);
}

}  // namespace platform
