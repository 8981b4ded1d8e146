/*
 * Compares events field by field and keeps one pointer location for the whole process.
 */
#include "platform/appkit/NSEvent.h"

namespace platform {

namespace {
CGPoint pointerLocation;
}

// Windows are compared through their locked pointers, so an event whose window is gone matches one
// that never had a window, if the other fields agree.
bool NSEvent::operator==(const NSEvent& other) const {
  return type == other.type && modifierFlags == other.modifierFlags && keyCode == other.keyCode &&
         characters == other.characters && windowRef() == other.windowRef() &&
         locationInWindow == other.locationInWindow && deltaX == other.deltaX && deltaY == other.deltaY &&
         clickCount == other.clickCount && scrollingDeltaX == other.scrollingDeltaX &&
         scrollingDeltaY == other.scrollingDeltaY && hasPreciseScrollingDeltas == other.hasPreciseScrollingDeltas;
}

CGPoint NSEvent::mouseLocation() { return pointerLocation; }

void NSEvent::setMouseLocation(CGPoint location) { pointerLocation = location; }

}  // namespace platform
