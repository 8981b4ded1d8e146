/*
 * Answers questions about shift, control, option and command, and sends synthetic key presses. The
 * tests built on `masked` ignore other bits, so caps lock or Fn held alongside does not change
 * their answer; ModifierFlagsContain compares the bits as given. Core Graphics flags go through
 * one translation function before they are compared with modifier flags. No state is kept between
 * calls.
 */
#include "Sources/QVKit/ModifierKeys.h"

namespace QVKit {
namespace {

using namespace platform;

NSEventModifierFlags masked(NSEventModifierFlags flags) { return flags & MODIFIER_MASK; }

bool isArrowKey(CGKeyCode key) { return key >= 123 && key <= 126; }

void post(CGKeyCode key, bool keyDown, CGEventFlags flags) {
  CGEventRef event = CGEventCreateKeyboardEvent(nullptr, key, keyDown);
  if (!event) return;
  CGEventSetFlags(event, flags);
  CGEventPost(kCGSessionEventTap, event);
}

}  // namespace

bool isModifierFlags(NSEventModifierFlags flags) { return masked(flags) != 0; }

bool ModifierFlagsEqual(NSEventModifierFlags a, NSEventModifierFlags b) {
  // Two empty sets do not count as equal: 0 and 0 give false, and so do caps lock and 0, since
  // both mask to 0.
  return masked(a) == masked(b) && masked(a) != 0;
}

// Control with caps lock passes here, control with shift does not; the three tests below work
// alike.
bool IsControlModifierFlags(NSEventModifierFlags flags) { return masked(flags) == NSEventModifierFlagControl; }
bool IsShiftModifierFlags(NSEventModifierFlags flags) { return masked(flags) == NSEventModifierFlagShift; }
bool IsCommandModifierFlags(NSEventModifierFlags flags) { return masked(flags) == NSEventModifierFlagCommand; }
bool IsOptionModifierFlags(NSEventModifierFlags flags) { return masked(flags) == NSEventModifierFlagOption; }

// An empty `b` gives true whatever `a` is, since (a & 0) == 0.
bool ModifierFlagsContain(NSEventModifierFlags a, NSEventModifierFlags b) { return (a & b) == b; }

bool IsControlKeyCode(CGKeyCode code) { return code == 59 || code == 62; }
bool IsShiftKeyCode(CGKeyCode code) { return code == 56 || code == 60; }
bool IsCommandKeyCode(CGKeyCode code) { return code == 54 || code == 55; }
bool IsOptionKeyCode(CGKeyCode code) { return code == 58 || code == 61; }

NSEventModifierFlags NSEventModifierFlagsFromCGEventFlags(CGEventFlags flags) {
  NSEventModifierFlags modifiers = 0;
  if (flags & kCGEventFlagMaskShift) modifiers |= NSEventModifierFlagShift;
  if (flags & kCGEventFlagMaskControl) modifiers |= NSEventModifierFlagControl;
  if (flags & kCGEventFlagMaskAlternate) modifiers |= NSEventModifierFlagOption;
  if (flags & kCGEventFlagMaskCommand) modifiers |= NSEventModifierFlagCommand;
  return modifiers;
}

bool CGEventFlagsEqualToModifierFlags(CGEventFlags flags, NSEventModifierFlags modifiers) {
  // Unlike in ModifierFlagsEqual, empty matches empty: event flags with just caps lock translate
  // to 0 and equal modifiers of 0.
  return NSEventModifierFlagsFromCGEventFlags(flags) == modifiers;
}

bool CGEventMatchesModifierFlags(const CGEventRef& event, NSEventModifierFlags modifiers) {
  return CGEventFlagsEqualToModifierFlags(CGEventGetFlags(event), modifiers);
}

void Press(CGKeyCode key, std::optional<CGEventFlags> flags) {
  CGEventFlags used = flags.value_or(0);
  // Added to the caller's flags, not put in their place, so shift with an arrow key stays shift.
  if (isArrowKey(key)) used |= kCGEventFlagMaskSecondaryFn;
  post(key, true, used);
  post(key, false, used);
}

}  // namespace QVKit
