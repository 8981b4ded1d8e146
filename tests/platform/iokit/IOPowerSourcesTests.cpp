/*
 * Checks the power source snapshot calls against three suppliers of data: an attached fake
 * machine, the power supply files of a simulated host, and lists handed out by a test. A snapshot
 * is copied first, its list of handles is taken next, and each handle is then looked up in that
 * same snapshot. An override set by a test wins over the machine, and the host's files count only
 * when no machine is attached.
 */
#include "platform/iokit/IOPowerSources.h"

#include <gtest/gtest.h>

#include "tests/platform/iokit/PowerTesting.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using testing::ScopedFakeMachine;

// The descriptions of a fresh snapshot, through the three calls.
std::optional<Value::Array> descriptions() {
  // No snapshot gives nullopt, while a snapshot without sources gives an empty array. The tests
  // rely on that difference.
  auto info = IOPSCopyPowerSourcesInfo();
  if (!info) return std::nullopt;
  auto list = IOPSCopyPowerSourcesList(*info);
  EXPECT_TRUE(list && list->array());
  Value::Array found;
  for (const auto& source : *list->array()) {
    auto description = IOPSGetPowerSourceDescription(*info, source);
    EXPECT_TRUE(description);
    if (description) found.push_back(*description);
  }
  return found;
}

// Demands exactly one dictionary and unwraps it. Otherwise it records a failure and returns an
// empty dictionary, so the test can go on without touching a missing element.
Value::Dict only(const std::optional<Value::Array>& all) {
  if (!all || all->size() != 1 || !all->front().dict()) {
    ADD_FAILURE() << "expected one description";
    return {};
  }
  return *all->front().dict();
}

class IOPowerSourcesTest : public ::testing::Test {
 protected:
  // Each attribute is a file of its own, so writing a supply again changes only the attributes
  // given and keeps the others. The newline imitates how sysfs ends its values.
  void writeSupply(const std::string& name, const std::map<std::string, std::string>& attributes) {
    for (const auto& [attribute, text] : attributes) {
      root_.writeFile("/sys/class/power_supply/" + name + "/" + attribute, text + "\n");
    }
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(IOPowerSourcesTest, TheAttachedMachineIsTheBattery) {
  ScopedFakeMachine machine;
  auto battery = only(descriptions());
  // The fake machine starts at 50.4, reported as 50.
  EXPECT_EQ(battery.at(kIOPSCurrentCapacityKey), Value(50));
  EXPECT_EQ(battery.at(kIOPSIsChargingKey), Value(true));
  EXPECT_EQ(battery.at(kIOPSPowerSourceStateKey), Value(kIOPSACPowerValue));
  EXPECT_EQ(battery.at(kIOPSTypeKey), Value(kIOPSInternalBatteryType));
  EXPECT_EQ(battery, *machinePowerSourceDescription());

  machine->inflowDisabled = true;
  machine->batteryLevel = 79.6;
  battery = only(descriptions());
  // 79.6 becomes 80, so the level is rounded to the nearest whole number and not cut off.
  EXPECT_EQ(battery.at(kIOPSCurrentCapacityKey), Value(80));
  EXPECT_EQ(battery.at(kIOPSIsChargingKey), Value(false));
  // The adapter is still connected here. The state follows whether power flows in, so a disabled
  // inflow reads as running on battery.
  EXPECT_EQ(battery.at(kIOPSPowerSourceStateKey), Value(kIOPSBatteryPowerValue));
}

TEST_F(IOPowerSourcesTest, WithoutAMachineTheHostsBatteriesCount) {
  EXPECT_EQ(machinePowerSourceDescription(), std::nullopt);
  EXPECT_EQ(descriptions(), Value::Array{}) << "no power supplies at all";

  // The mains supply is not listed as a source, but its online value decides the power state of
  // the batteries.
  writeSupply("AC", {{"type", "Mains"}, {"online", "1"}});
  writeSupply("BAT0", {{"type", "Battery"}, {"capacity", "64"}, {"status", "Charging"}});
  // The unreadable capacity drops this battery, so BAT2 moves up to index 1.
  writeSupply("BAT1", {{"type", "Battery"}, {"capacity", "garbage"}, {"status", "Charging"}});
  writeSupply("BAT2", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}, {"present", "0"}});
  auto found = descriptions();
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2u) << "a battery without a readable capacity is left out";
  const auto& first = *(*found)[0].dict();
  EXPECT_EQ(first.at(kIOPSCurrentCapacityKey), Value(64));
  EXPECT_EQ(first.at(kIOPSIsChargingKey), Value(true));
  EXPECT_EQ(first.at(kIOPSPowerSourceStateKey), Value(kIOPSACPowerValue));
  const auto& second = *(*found)[1].dict();
  EXPECT_EQ(second.at(kIOPSIsChargedKey), Value(true));
  EXPECT_EQ(second.at(kIOPSIsChargingKey), Value(false));
  EXPECT_EQ(second.at(kIOPSIsPresentKey), Value(false));
  // The number follows the position in the list, not the host's own name: BAT2 is second and gets
  // 1.
  EXPECT_EQ(second.at(kIOPSNameKey), Value("InternalBattery-1"));

  writeSupply("AC", {{"online", "0"}});
  EXPECT_EQ((*descriptions())[0].dict()->at(kIOPSPowerSourceStateKey), Value(kIOPSBatteryPowerValue));
}

TEST_F(IOPowerSourcesTest, TestsCanTakeTheSourcesAwayOrHandOutTheirOwn) {
  ScopedFakeMachine machine;
  {
    ScopedPowerSources none(std::nullopt);
    EXPECT_EQ(IOPSCopyPowerSourcesInfo(), std::nullopt);
    {
      // An inner scope replaces the outer one, and its end brings the outer one back.
      ScopedPowerSources empty(Value::Array{});
      EXPECT_EQ(descriptions(), Value::Array{});
    }
    EXPECT_EQ(IOPSCopyPowerSourcesInfo(), std::nullopt) << "scopes nest";
  }
  auto withoutCapacity = *machinePowerSourceDescription();
  withoutCapacity.erase(kIOPSCurrentCapacityKey);
  // The list is handed out as given, even with a missing key or an element that is no dictionary,
  // so other code can be tried with malformed sources.
  ScopedPowerSources edited(Value::Array{Value(withoutCapacity), Value("not a dictionary")});
  EXPECT_EQ(descriptions(), (Value::Array{Value(withoutCapacity), Value("not a dictionary")}));
}

TEST_F(IOPowerSourcesTest, ForeignHandlesFindNothing) {
  ScopedFakeMachine machine;
  auto info = *IOPSCopyPowerSourcesInfo();
  EXPECT_EQ(IOPSCopyPowerSourcesList(Value("no snapshot")), std::nullopt);
  // The snapshot holds one source, so handle 1 lies past the end. The next line shows that a
  // handle given as text is not converted to a number.
  EXPECT_EQ(IOPSGetPowerSourceDescription(info, Value(std::uint64_t{1})), std::nullopt);
  EXPECT_EQ(IOPSGetPowerSourceDescription(info, Value("0")), std::nullopt);
  EXPECT_EQ(IOPSGetPowerSourceDescription(Value(Value::Dict{}), Value(std::uint64_t{0})), std::nullopt);
}

}  // namespace
}  // namespace platform
