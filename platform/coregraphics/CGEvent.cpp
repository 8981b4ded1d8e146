/*
 * Creates keyboard, mouse and null events, reads and changes them, and posts them to the current
 * EventRegistry. Each creator first asks that registry whether creation fails and then returns
 * null; the functions taking an event accept null, so a failed creation can be passed on
 * unchecked.
 */
#include "platform/coregraphics/CGEvent.h"

#include "platform/coregraphics/EventRegistry.h"

#include <atomic>

namespace platform {

// A field that was not set reads as 0, the same as one set to 0.
std::int64_t CGEvent::integerValueField(CGEventField field) const {
  auto found = fields_.find(field);
  return found == fields_.end() ? 0 : found->second;
}

// The event source is ignored, and modifier flags are not derived from the key: callers set them
// with CGEventSetFlags before posting.
CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef, CGKeyCode virtualKey, bool keyDown) {
  if (EventRegistry::current().failsEventCreation()) return nullptr;
  auto event = std::make_shared<CGEvent>(keyDown ? kCGEventKeyDown : kCGEventKeyUp);
  event->setIntegerValueField(kCGKeyboardEventKeycode, virtualKey);
  return event;
}

namespace {
// Atomic, since the provider may be replaced on one thread while another creates an event.
std::atomic<CGPoint (*)()> pointerLocationProvider{nullptr};
}

void CGSetPointerLocationProvider(CGPoint (*provider)()) { pointerLocationProvider = provider; }

CGEventRef CGEventCreate(CGEventSourceRef) {
  if (EventRegistry::current().failsEventCreation()) return nullptr;
  auto event = std::make_shared<CGEvent>(kCGEventNull);
  // Loaded once, so the pointer tested is the one called even if it is replaced meanwhile.
  if (auto provider = pointerLocationProvider.load()) event->setLocation(provider());
  return event;
}

CGPoint CGEventGetLocation(const CGEventRef& event) { return event ? event->location() : CGPoint{}; }

CGEventRef CGEventCreateMouseEvent(CGEventSourceRef, CGEventType mouseType, CGPoint mouseCursorPosition,
                                   CGMouseButton mouseButton) {
  if (EventRegistry::current().failsEventCreation()) return nullptr;
  auto event = std::make_shared<CGEvent>(mouseType);
  event->setLocation(mouseCursorPosition);
  event->setIntegerValueField(kCGMouseEventButtonNumber, mouseButton);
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
