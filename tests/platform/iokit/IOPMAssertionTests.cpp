/*
 * Checks how power assertions are created, listed and released, and how they drive the charger of
 * the attached machine. A test attaches a fake machine, creates assertions through a small helper
 * and reads the machine's inflowDisabled flag to see the effect. The assertions belong to the
 * process and are tied to the machine's attachment, so tests that share a machine scope must
 * release what they hold or let the scope end it.
 */
#include "platform/iokit/IOPMAssertion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "tests/platform/iokit/PowerTesting.h"

namespace platform {
namespace {

using testing::ScopedFakeMachine;

// Turns every refusal into nullopt, so tests that care about the exact code call
// IOPMAssertionCreateWithName themselves. The id starts as the null id to expose a success that
// never filled it in.
std::optional<IOPMAssertionID> create(std::string_view type, IOPMAssertionLevel level = kIOPMAssertionLevelOn) {
  IOPMAssertionID id = kIOPMNullAssertionID;
  if (IOPMAssertionCreateWithName(type, level, "test", &id) != kIOReturnSuccess) return std::nullopt;
  EXPECT_NE(id, kIOPMNullAssertionID);
  return id;
}

// The listing is keyed by process id as text. A missing key counts as 0, so callers need not tell
// it from an empty list.
std::size_t heldCount() {
  auto held = IOPMCopyAssertionsByProcess();
  auto mine = held.find(std::to_string(getpid()));
  return mine == held.end() ? 0 : mine->second.array()->size();
}

TEST(IOPMAssertionTest, DisableInflowHoldsTheChargerOffUntilTheLastOneGoes) {
  ScopedFakeMachine machine;
  auto first = create(kIOPMAssertionTypeDisableInflow);
  auto second = create(kIOPMAssertionTypeDisableInflow);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(machine->inflowDisabled);
  EXPECT_EQ(IOPMAssertionRelease(*first), kIOReturnSuccess);
  // One of the two assertions is still held, so the inflow must stay off until the second release.
  EXPECT_TRUE(machine->inflowDisabled);
  EXPECT_EQ(IOPMAssertionRelease(*second), kIOReturnSuccess);
  EXPECT_FALSE(machine->inflowDisabled);
  EXPECT_EQ(IOPMAssertionRelease(*second), kIOReturnNotFound);
}

TEST(IOPMAssertionTest, OnlyALevelOnInflowAssertionActs) {
  ScopedFakeMachine machine;
  auto off = create(kIOPMAssertionTypeDisableInflow, kIOPMAssertionLevelOff);
  auto other = create("PreventUserIdleSystemSleep");
  ASSERT_TRUE(off && other);
  EXPECT_FALSE(machine->inflowDisabled);
  auto held = IOPMCopyAssertionsByProcess();
  ASSERT_EQ(heldCount(), 2u);
  // Entry 0 is the assertion created first, the one at level off. It is listed although it has no
  // effect on the machine.
  EXPECT_EQ((*held.begin()->second.array())[0],
            Value(Value::Dict{{kIOPMAssertionTypeKey, Value(kIOPMAssertionTypeDisableInflow)},
                              {kIOPMAssertionNameKey, Value("test")},
                              {kIOPMAssertionLevelKey, Value(kIOPMAssertionLevelOff)},
                              {kIOPMAssertionIDKey, Value(*off)}}));
  IOPMAssertionRelease(*off);
  IOPMAssertionRelease(*other);
}

TEST(IOPMAssertionTest, BadRequestsAreRefused) {
  ScopedFakeMachine machine;
  // A value other than the null id, so the later check can show that refused requests leave the
  // caller's variable alone.
  IOPMAssertionID id = 7;
  EXPECT_EQ(IOPMAssertionCreateWithName("", kIOPMAssertionLevelOn, "x", &id), kIOReturnBadArgument);
  // 3 is neither the on nor the off level.
  EXPECT_EQ(IOPMAssertionCreateWithName(kIOPMAssertionTypeDisableInflow, 3, "x", &id), kIOReturnBadArgument);
  EXPECT_EQ(IOPMAssertionCreateWithName(kIOPMAssertionTypeDisableInflow, kIOPMAssertionLevelOn, "x", nullptr),
            kIOReturnBadArgument);
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(IOPMAssertionRelease(kIOPMNullAssertionID), kIOReturnNotFound);
  EXPECT_EQ(heldCount(), 0u);
}

TEST(IOPMAssertionTest, WithoutAMachineThereIsNoInflowToDisable) {
  EXPECT_EQ(create(kIOPMAssertionTypeDisableInflow), std::nullopt);
  IOPMAssertionID id = kIOPMNullAssertionID;
  EXPECT_EQ(IOPMAssertionCreateWithName(kIOPMAssertionTypeDisableInflow, kIOPMAssertionLevelOn, "x", &id),
            kIOReturnUnsupported);
  // Other assertion types do not act on a machine, so they can be held without one.
  auto sleepless = create("PreventUserIdleSystemSleep");
  ASSERT_TRUE(sleepless);
  EXPECT_EQ(IOPMAssertionRelease(*sleepless), kIOReturnSuccess);
}

TEST(IOPMAssertionTest, AssertionsEndWithTheMachinesAttachment) {
  std::optional<IOPMAssertionID> id;
  std::shared_ptr<testing::FakeMachine> detached;
  {
    ScopedFakeMachine machine;
    // Keeps the machine alive past its scope, so its flag can be read after it was detached.
    detached = machine.shared();
    id = create(kIOPMAssertionTypeDisableInflow);
    ASSERT_TRUE(id && detached->inflowDisabled);
  }
  // Leaving the scope reattached the earlier transport, and that alone dropped the assertion and
  // cleared the flag.
  EXPECT_EQ(heldCount(), 0u);
  EXPECT_FALSE(detached->inflowDisabled) << "the machine takes power again";
  ScopedFakeMachine another;
  // An id from the earlier attachment must not be taken for one of the new machine's.
  EXPECT_EQ(IOPMAssertionRelease(*id), kIOReturnNotFound);
  EXPECT_FALSE(another->inflowDisabled);
}

TEST(IOPMAssertionTest, CreationAndReleaseCanBeMadeToFail) {
  ScopedFakeMachine machine;
  auto held = create(kIOPMAssertionTypeDisableInflow);
  ASSERT_TRUE(held);
  {
    // The first code is returned by creation and the second by release, until this block ends.
    ScopedPowerAssertionFaults faults(kIOReturnNoMemory, kIOReturnNotPrivileged);
    IOPMAssertionID id = kIOPMNullAssertionID;
    EXPECT_EQ(IOPMAssertionCreateWithName(kIOPMAssertionTypeDisableInflow, kIOPMAssertionLevelOn, "x", &id),
              kIOReturnNoMemory);
    EXPECT_EQ(id, kIOPMNullAssertionID);
    EXPECT_EQ(IOPMAssertionRelease(*held), kIOReturnNotPrivileged);
    EXPECT_TRUE(machine->inflowDisabled) << "a failed release keeps the assertion";
  }
  // With the faults gone the same id still works, so the failed release had lost nothing.
  EXPECT_EQ(IOPMAssertionRelease(*held), kIOReturnSuccess);
  EXPECT_FALSE(machine->inflowDisabled);
}

}  // namespace
}  // namespace platform
