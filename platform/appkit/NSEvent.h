#pragma once
// NSEvent, as far as event monitors see it: its type, modifier flags, key code and characters.

#include <cstdint>
#include <string>

#include "platform/appkit/NSEventModifierFlags.h"

namespace platform {

enum class NSEventType : std::uint32_t {
  LeftMouseDown = 1,
  LeftMouseUp = 2,
  RightMouseDown = 3,
  RightMouseUp = 4,
  MouseMoved = 5,
  LeftMouseDragged = 6,
  RightMouseDragged = 7,
  MouseEntered = 8,
  MouseExited = 9,
  KeyDown = 10,
  KeyUp = 11,
  FlagsChanged = 12,
  ScrollWheel = 22,
};

using NSEventMask = std::uint64_t;
inline constexpr NSEventMask NSEventMaskFromType(NSEventType type) {
  return NSEventMask{1} << static_cast<std::uint32_t>(type);
}
inline constexpr NSEventMask NSEventMaskAny = ~NSEventMask{0};

struct NSEvent {
  NSEventType type = NSEventType::KeyDown;
  NSEventModifierFlags modifierFlags = 0;
  std::uint16_t keyCode = 0;
  std::string characters;

  bool operator==(const NSEvent&) const = default;
};

}  // namespace platform
