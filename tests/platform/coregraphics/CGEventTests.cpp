/*
 * Checks keyboard events from creation to posting: the fields they start with, flag changes, what
 * posting records and what happens when creation fails. Each test opens a ScopedEventRegistry,
 * which collects posted events for as long as it lives and then gives way to the one before it.
 * Tests therefore read only their own posts, in posting order.
 */
#include "platform/coregraphics/CGEvent.h"

#include <gtest/gtest.h>

#include "platform/coregraphics/EventRegistry.h"

namespace platform {
namespace {

TEST(CGEvent, KeyboardEventsCarryTypeKeyCodeAndFlags) {
  ScopedEventRegistry events;
  CGEventRef down = CGEventCreateKeyboardEvent(nullptr, 123, true);
  CGEventRef up = CGEventCreateKeyboardEvent(nullptr, 123, false);
  ASSERT_TRUE(down && up);

  EXPECT_EQ(CGEventGetType(down), kCGEventKeyDown);
  EXPECT_EQ(CGEventGetType(up), kCGEventKeyUp);
  EXPECT_EQ(CGEventGetIntegerValueField(down, kCGKeyboardEventKeycode), 123);
  EXPECT_EQ(CGEventGetIntegerValueField(down, kCGKeyboardEventAutorepeat), 0);
  EXPECT_EQ(CGEventGetFlags(down), 0U);
  CGEventSetFlags(down, kCGEventFlagMaskCommand | kCGEventFlagMaskSecondaryFn);
  // The two masks are separate bits: 0x100000 for Command and 0x800000 for the secondary function
  // key together give 0x900000.
  EXPECT_EQ(CGEventGetFlags(down), 0x900000U);
}

TEST(CGEvent, PostingRecordsACopyInOrder) {
  ScopedEventRegistry events;
  CGEventRef down = CGEventCreateKeyboardEvent(nullptr, 0, true);
  CGEventSetFlags(down, kCGEventFlagMaskShift);
  CGEventPost(kCGSessionEventTap, down);
  // The event is a temporary and is gone after this statement, so the record cannot depend on the
  // caller keeping it.
  CGEventPost(kCGHIDEventTap, CGEventCreateKeyboardEvent(nullptr, 0, false));
  CGEventSetFlags(down, 0);  // after posting: the posted event stays as it was

  auto posted = events.posted();
  ASSERT_EQ(posted.size(), 2U);
  EXPECT_EQ(posted[0].tap, kCGSessionEventTap);
  EXPECT_EQ(posted[0].event.type(), kCGEventKeyDown);
  EXPECT_EQ(posted[0].event.flags(), kCGEventFlagMaskShift);
  EXPECT_EQ(posted[1].tap, kCGHIDEventTap);
  EXPECT_EQ(posted[1].event.type(), kCGEventKeyUp);
}

TEST(CGEvent, FailedCreationGivesNoEventAndPostingNothingRecordsNothing) {
  ScopedEventRegistry events;
  events.registry().setFailsEventCreation(true);
  CGEventRef event = CGEventCreateKeyboardEvent(nullptr, 1, true);
  EXPECT_FALSE(event);
  // A null event is accepted by the post, the setter and the getter alike: nothing is recorded and
  // the flags read as 0, so callers survive a failed creation.
  CGEventPost(kCGSessionEventTap, event);
  CGEventSetFlags(event, kCGEventFlagMaskShift);
  EXPECT_EQ(CGEventGetFlags(event), 0U);
  EXPECT_TRUE(events.posted().empty());
}

TEST(CGEvent, ScopedRegistryPutsThePreviousOneBack) {
  ScopedEventRegistry outer;
  {
    ScopedEventRegistry inner;
    CGEventPost(kCGSessionEventTap, CGEventCreateKeyboardEvent(nullptr, 2, true));
    EXPECT_EQ(inner.posted().size(), 1U);
  }
  // The inner registry has ended, so this post lands in the outer one, which holds key 3 and never
  // saw key 2.
  CGEventPost(kCGSessionEventTap, CGEventCreateKeyboardEvent(nullptr, 3, true));
  auto posted = outer.posted();
  ASSERT_EQ(posted.size(), 1U);
  EXPECT_EQ(posted[0].event.integerValueField(kCGKeyboardEventKeycode), 3);
}

}  // namespace
}  // namespace platform
