#pragma once
// Keyboard helpers of the application: tests on the four modifier keys (shift,
// control, option, command) in modifier flags and in virtual key codes, the
// translation of Core Graphics event flags into modifier flags, and a synthetic
// key press posted into the user's event stream.

#include <optional>

#include "platform/appkit/NSEventModifierFlags.h"
#include "platform/coregraphics/CGEvent.h"

namespace QVKit {

using platform::CGEventFlags;
using platform::CGEventRef;
using platform::CGKeyCode;
using platform::NSEventModifierFlags;

// Shift, control, option and command; "masked" below means every other bit cleared.
inline constexpr NSEventModifierFlags MODIFIER_MASK =
    platform::NSEventModifierFlagShift | platform::NSEventModifierFlagControl | platform::NSEventModifierFlagOption |
    platform::NSEventModifierFlagCommand;

// At least one of the four modifiers is held.
bool isModifierFlags(NSEventModifierFlags flags);
// The masked values are equal and not empty.
bool ModifierFlagsEqual(NSEventModifierFlags a, NSEventModifierFlags b);
// The masked flags are exactly the one modifier.
bool IsControlModifierFlags(NSEventModifierFlags flags);
bool IsShiftModifierFlags(NSEventModifierFlags flags);
bool IsCommandModifierFlags(NSEventModifierFlags flags);
bool IsOptionModifierFlags(NSEventModifierFlags flags);
// Every bit of `b` is set in `a`, modifiers or not.
bool ModifierFlagsContain(NSEventModifierFlags a, NSEventModifierFlags b);

// The left and right keys of each modifier.
bool IsControlKeyCode(CGKeyCode code);  // 59, 62
bool IsShiftKeyCode(CGKeyCode code);    // 56, 60
bool IsCommandKeyCode(CGKeyCode code);  // 55, 54
bool IsOptionKeyCode(CGKeyCode code);   // 58, 61

// The four modifiers of the event flags; caps lock, Fn, the numeric pad and the
// rest are dropped.
NSEventModifierFlags NSEventModifierFlagsFromCGEventFlags(CGEventFlags flags);
// The translation equals `modifiers` in every bit, so modifiers holding any
// other bit never match.
bool CGEventFlagsEqualToModifierFlags(CGEventFlags flags, NSEventModifierFlags modifiers);
bool CGEventMatchesModifierFlags(const CGEventRef& event, NSEventModifierFlags modifiers);

// Posts key down and key up for the key at the session event tap. The arrow keys
// (123 to 126) always carry the Fn flag, as the keyboard sends them; without
// flags, other keys carry none. A half whose event cannot be made is skipped.
void Press(CGKeyCode key, std::optional<CGEventFlags> flags = std::nullopt);

}  // namespace QVKit
