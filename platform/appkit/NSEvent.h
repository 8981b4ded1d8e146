#pragma once
// NSEvent: its type, modifier flags, key code and characters (what event monitors look at), and for
// mouse events the window, the location in it, the pointer's movement, the click count and the
// scrolling deltas. The window is held weakly: an event does not keep its window open.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/NSEventModifierFlags.h"
#include "platform/coregraphics/CGGeometry.h"

namespace platform {

class NSWindow;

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
  CursorUpdate = 17,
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
  // Mouse events: the window under the pointer (none: the pointer is over no window of ours), the
  // location in its base coordinates (else on the screen), and the movement since the last event.
  std::weak_ptr<NSWindow> window = {};
  CGPoint locationInWindow = {};
  CGFloat deltaX = 0;
  CGFloat deltaY = 0;
  long clickCount = 0;
  // Scroll-wheel events: precise deltas come from a trackpad, in points; others are wheel lines.
  CGFloat scrollingDeltaX = 0;
  CGFloat scrollingDeltaY = 0;
  bool hasPreciseScrollingDeltas = false;

  std::shared_ptr<NSWindow> windowRef() const { return window.lock(); }
  bool operator==(const NSEvent& other) const;

  // The pointer's place on the screen, as the UI driver last moved it.
  static CGPoint mouseLocation();
  static void setMouseLocation(CGPoint location);
};

}  // namespace platform
