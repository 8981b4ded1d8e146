#pragma once
// Core Graphics events: synthetic keyboard events that a program creates and posts
// into the event stream. The simulated Mac has no window server; a posted event is
// recorded by the event registry (EventRegistry.h), where tests read it.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

using CGKeyCode = std::uint16_t;

// The event-flags bit set; the modifier bits match the AppKit modifier flags.
using CGEventFlags = std::uint64_t;
inline constexpr CGEventFlags kCGEventFlagMaskAlphaShift = 0x10000;  // caps lock
inline constexpr CGEventFlags kCGEventFlagMaskShift = 0x20000;
inline constexpr CGEventFlags kCGEventFlagMaskControl = 0x40000;
inline constexpr CGEventFlags kCGEventFlagMaskAlternate = 0x80000;
inline constexpr CGEventFlags kCGEventFlagMaskCommand = 0x100000;
inline constexpr CGEventFlags kCGEventFlagMaskNumericPad = 0x200000;
inline constexpr CGEventFlags kCGEventFlagMaskHelp = 0x400000;
inline constexpr CGEventFlags kCGEventFlagMaskSecondaryFn = 0x800000;
inline constexpr CGEventFlags kCGEventFlagMaskNonCoalesced = 0x100;

enum CGEventType : std::uint32_t {
  kCGEventNull = 0,
  kCGEventLeftMouseDown = 1,
  kCGEventLeftMouseUp = 2,
  kCGEventRightMouseDown = 3,
  kCGEventRightMouseUp = 4,
  kCGEventMouseMoved = 5,
  kCGEventLeftMouseDragged = 6,
  kCGEventRightMouseDragged = 7,
  kCGEventKeyDown = 10,
  kCGEventKeyUp = 11,
  kCGEventFlagsChanged = 12,
};

enum CGEventTapLocation : std::uint32_t {
  kCGHIDEventTap = 0,
  kCGSessionEventTap = 1,
  kCGAnnotatedSessionEventTap = 2,
};

enum CGEventField : std::uint32_t {
  kCGMouseEventButtonNumber = 3,
  kCGKeyboardEventAutorepeat = 8,
  kCGKeyboardEventKeycode = 9,
};

// One event: its type, flags, location and integer fields.
class CGEvent {
 public:
  explicit CGEvent(CGEventType type) : type_(type) {}

  CGEventType type() const { return type_; }
  CGEventFlags flags() const { return flags_; }
  void setFlags(CGEventFlags flags) { flags_ = flags; }
  CGPoint location() const { return location_; }
  void setLocation(CGPoint location) { location_ = location; }
  // An unset field reads 0, as on the platform.
  std::int64_t integerValueField(CGEventField field) const;
  void setIntegerValueField(CGEventField field, std::int64_t value) { fields_[field] = value; }

 private:
  CGEventType type_;
  CGEventFlags flags_ = 0;
  CGPoint location_;
  std::map<CGEventField, std::int64_t> fields_;
};

// Events are reference counted by their owners; dropping the last one releases it.
using CGEventRef = std::shared_ptr<CGEvent>;
// Event sources are not modelled; callers pass none (nullptr).
struct CGEventSource;
using CGEventSourceRef = CGEventSource*;

// A key-down or key-up event for the virtual key code, with no flags. Empty when
// the registry has been told to fail event creation.
CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef source, CGKeyCode virtualKey, bool keyDown);
CGEventType CGEventGetType(const CGEventRef& event);
CGEventFlags CGEventGetFlags(const CGEventRef& event);
void CGEventSetFlags(const CGEventRef& event, CGEventFlags flags);
std::int64_t CGEventGetIntegerValueField(const CGEventRef& event, CGEventField field);
enum CGMouseButton : std::uint32_t { kCGMouseButtonLeft = 0, kCGMouseButtonRight = 1, kCGMouseButtonCenter = 2 };

// A null event at the pointer's place; empty when creation fails.
CGEventRef CGEventCreate(CGEventSourceRef source);
CGPoint CGEventGetLocation(const CGEventRef& event);
// A mouse event of the type at the point; empty when creation fails.
CGEventRef CGEventCreateMouseEvent(CGEventSourceRef source, CGEventType mouseType, CGPoint mouseCursorPosition,
                                   CGMouseButton mouseButton);

// Where the pointer is: whoever moves it (the UI driver) names it here; without one, at the origin.
void CGSetPointerLocationProvider(CGPoint (*provider)());

// Posts a copy of the event at the tap location; an empty event posts nothing.
void CGEventPost(CGEventTapLocation tap, const CGEventRef& event);

}  // namespace platform
