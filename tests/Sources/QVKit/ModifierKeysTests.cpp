/*
 * Checks how modifier flags are reduced to shift, control, option and command, and how a key press
 * becomes posted events. The flag tests are tables of inputs and answers in which other bits, such
 * as caps lock or function, must not disturb the result. The event tests declare a
 * ScopedEventRegistry before they create or press anything, then look at the event or at what was
 * posted.
 */
#include "Sources/QVKit/ModifierKeys.h"

#include <gtest/gtest.h>

#include "platform/coregraphics/EventRegistry.h"

namespace {

using namespace platform;

constexpr NSEventModifierFlags shift = NSEventModifierFlagShift;
constexpr NSEventModifierFlags control = NSEventModifierFlagControl;
constexpr NSEventModifierFlags option = NSEventModifierFlagOption;
constexpr NSEventModifierFlags command = NSEventModifierFlagCommand;
constexpr NSEventModifierFlags capsLock = NSEventModifierFlagCapsLock;
constexpr NSEventModifierFlags function = NSEventModifierFlagFunction;

TEST(ModifierKeys, TheMaskHoldsTheFourModifiers) {
  // The four bits are 0x20000 (shift), 0x40000 (control), 0x80000 (option) and 0x100000 (command),
  // which add up to 0x1E0000.
  EXPECT_EQ(QVKit::MODIFIER_MASK, 0x1E0000U);
  EXPECT_EQ(kCGEventFlagMaskShift, shift);
  EXPECT_EQ(kCGEventFlagMaskCommand, command);
}

TEST(ModifierKeys, FlagTests) {
  struct Case {
    NSEventModifierFlags flags;
    // The single answers mean exactly that one modifier among the four, so shift with control sets
    // any but none of the others.
    bool any, isControl, isShift, isCommand, isOption;
  };
  const Case cases[] = {
      {0, false, false, false, false, false},
      {capsLock, false, false, false, false, false},
      {function, false, false, false, false, false},
      {control | capsLock, true, true, false, false, false},
      {shift | function, true, false, true, false, false},
      {shift | control, true, false, false, false, false},
      {command, true, false, false, true, false},
      {option | NSEventModifierFlagNumericPad, true, false, false, false, true},
      {shift | control | option | command, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.flags);
    EXPECT_EQ(QVKit::isModifierFlags(c.flags), c.any);
    EXPECT_EQ(QVKit::IsControlModifierFlags(c.flags), c.isControl);
    EXPECT_EQ(QVKit::IsShiftModifierFlags(c.flags), c.isShift);
    EXPECT_EQ(QVKit::IsCommandModifierFlags(c.flags), c.isCommand);
    EXPECT_EQ(QVKit::IsOptionModifierFlags(c.flags), c.isOption);
  }
}

TEST(ModifierKeys, ComparingAndContainingFlags) {
  // Equality needs at least one of the four modifiers: two empty sets, or two that hold caps lock
  // alone, are not equal.
  EXPECT_FALSE(QVKit::ModifierFlagsEqual(0, 0));
  EXPECT_FALSE(QVKit::ModifierFlagsEqual(capsLock, capsLock));
  EXPECT_TRUE(QVKit::ModifierFlagsEqual(command | capsLock, command));
  EXPECT_FALSE(QVKit::ModifierFlagsEqual(command | shift, command));

  EXPECT_TRUE(QVKit::ModifierFlagsContain(command | shift, command));
  // The flags looked for are not masked, so a caps lock bit that the left side lacks makes the
  // answer false.
  EXPECT_FALSE(QVKit::ModifierFlagsContain(command, command | capsLock));
  EXPECT_TRUE(QVKit::ModifierFlagsContain(command, 0));
}

TEST(ModifierKeys, KeyCodesOfTheLeftAndRightKeys) {
  // Covering 0 to 127 catches a predicate that accepts one code too many as well as one that
  // misses the left or right key.
  for (CGKeyCode code = 0; code < 128; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(QVKit::IsControlKeyCode(code), code == 59 || code == 62);
    EXPECT_EQ(QVKit::IsShiftKeyCode(code), code == 56 || code == 60);
    EXPECT_EQ(QVKit::IsCommandKeyCode(code), code == 54 || code == 55);
    EXPECT_EQ(QVKit::IsOptionKeyCode(code), code == 58 || code == 61);
  }
}

TEST(ModifierKeys, EventFlagsTranslateToTheFourModifiersOnly) {
  EXPECT_EQ(QVKit::NSEventModifierFlagsFromCGEventFlags(kCGEventFlagMaskAlternate | kCGEventFlagMaskSecondaryFn |
                                                        kCGEventFlagMaskAlphaShift | kCGEventFlagMaskNumericPad),
            option);
  EXPECT_EQ(QVKit::NSEventModifierFlagsFromCGEventFlags(0x1E0000 | kCGEventFlagMaskNonCoalesced), 0x1E0000U);

  CGEventFlags commandAndCapsLock = kCGEventFlagMaskCommand | kCGEventFlagMaskAlphaShift;
  EXPECT_TRUE(QVKit::CGEventFlagsEqualToModifierFlags(commandAndCapsLock, command));
  // Only the event side is reduced to the four modifiers: the event holds caps lock too, but its
  // reduced value is command alone, which differs from command | capsLock. Unlike
  // ModifierFlagsEqual, an empty reduced value does equal 0.
  EXPECT_FALSE(QVKit::CGEventFlagsEqualToModifierFlags(commandAndCapsLock, command | capsLock));
  EXPECT_TRUE(QVKit::CGEventFlagsEqualToModifierFlags(kCGEventFlagMaskSecondaryFn, 0));

  ScopedEventRegistry events;
  CGEventRef event = CGEventCreateKeyboardEvent(nullptr, 0, true);
  CGEventSetFlags(event, commandAndCapsLock);
  EXPECT_TRUE(QVKit::CGEventMatchesModifierFlags(event, command));
  EXPECT_FALSE(QVKit::CGEventMatchesModifierFlags(event, command | shift));
}

TEST(ModifierKeys, PressPostsKeyDownThenKeyUpWithTheFlags) {
  struct Case {
    CGKeyCode key;
    std::optional<CGEventFlags> flags;
    CGEventFlags posted;
  };
  // Codes 123 to 126 gain the secondary-function flag on top of what was asked for, so 123 with
  // command posts both bits. An explicit 0 behaves like nullopt. Codes 0, 36 and 127 post just the
  // requested flags.
  const Case cases[] = {
      {123, std::nullopt, kCGEventFlagMaskSecondaryFn},
      {126, std::nullopt, kCGEventFlagMaskSecondaryFn},
      {123, kCGEventFlagMaskCommand, kCGEventFlagMaskCommand | kCGEventFlagMaskSecondaryFn},
      {124, kCGEventFlagMaskSecondaryFn, kCGEventFlagMaskSecondaryFn},
      {125, 0, kCGEventFlagMaskSecondaryFn},
      {0, std::nullopt, 0},
      {127, std::nullopt, 0},
      {36, kCGEventFlagMaskShift, kCGEventFlagMaskShift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ScopedEventRegistry events;
    QVKit::Press(c.key, c.flags);
    auto posted = events.posted();
    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(posted[0].event.type(), kCGEventKeyDown);
    EXPECT_EQ(posted[1].event.type(), kCGEventKeyUp);
    for (const auto& event : posted) {
      EXPECT_EQ(event.tap, kCGSessionEventTap);
      EXPECT_EQ(event.event.integerValueField(kCGKeyboardEventKeycode), c.key);
      EXPECT_EQ(event.event.flags(), c.posted);
    }
  }
}

TEST(ModifierKeys, PressSkipsWhatCannotBeCreated) {
  ScopedEventRegistry events;
  // With creation failing, Press has no event to post and must still return normally.
  events.registry().setFailsEventCreation(true);
  QVKit::Press(123);
  EXPECT_TRUE(events.posted().empty());
}

}  // namespace
