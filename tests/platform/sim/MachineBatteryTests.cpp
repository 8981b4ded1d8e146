// The simulated battery, its charger's response to the SMC keys, and the keys that follow them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/sim/Machine.h"
#include "tests/platform/sim/MachineTesting.h"

namespace platform::sim {
namespace {

using namespace std::chrono_literals;
using testing::optionsOf;
using testing::writeKey;

// Gives each test a clock that is moved by hand, so hours of charging take no real time. Machines
// are created inside the tests and go away before the fixture's dispatch does.
class MachineBatteryTest : public ::testing::Test {
 protected:
  std::shared_ptr<Machine> machineAt(MachineProfile profile, double level, bool adapter = true) {
    return std::make_shared<Machine>(optionsOf(profile, level, adapter));
  }
  void advance(std::chrono::minutes minutes) { dispatch_.clock().advance(minutes); }

  ScopedManualDispatch dispatch_;
};

TEST_F(MachineBatteryTest, MovesAtALaptopsRates) {
  struct Case {
    double start;
    bool adapter;
    std::chrono::minutes elapsed;
    double expected;
  };
  const std::vector<Case> cases{
      {50.0, true, 10min, 60.0},   // 1 % a minute below 80
      {78.0, true, 4min, 81.0},    // two minutes fast, then half as fast
      {99.5, true, 10min, 100.0},  // stops when full
      {90.0, false, 10min, 85.0},  // 0.5 % a minute with no power in
      {0.2, false, 10min, 0.0},    // and not below empty
  };
  // No tick is sent here: reading the level must by itself account for the time that has passed on
  // the clock.
  for (const auto& testCase : cases) {
    auto machine = machineAt(MachineProfile::older, testCase.start, testCase.adapter);
    advance(testCase.elapsed);
    EXPECT_NEAR(machine->level(), testCase.expected, 1e-9) << testCase.start;
  }
}

// The 20 minutes cross the change of rate: from 70 the level takes 10 minutes to reach 80, then
// gains 5 more at half speed and ends at 85. Steps that handled the crossing differently would
// drift apart.
TEST_F(MachineBatteryTest, TicksInSmallStepsAddUpToOneBigStep) {
  auto stepped = machineAt(MachineProfile::older, 70.0);
  auto once = machineAt(MachineProfile::older, 70.0);
  // Five seconds a step makes 240 ticks, while the other machine is first asked at the end.
  for (int second = 0; second < 1200; second += 5) {
    dispatch_.clock().advance(5s);
    stepped->tick();
  }
  EXPECT_NEAR(stepped->level(), once->level(), 1e-9);
  EXPECT_NEAR(stepped->temperature(), once->temperature(), 1e-9);
}

// Each case starts at 60 with the adapter in and writes one key, so a change in charging comes
// from that key alone.
TEST_F(MachineBatteryTest, EachInhibitKeyStopsTheCharger) {
  struct Case {
    MachineProfile profile;
    const char* key;
    std::vector<std::uint8_t> bytes;
    bool stillCharging;
  };
  const std::vector<Case> cases{
      {MachineProfile::older, "CH0B", {2}, false},
      {MachineProfile::older, "CH0C", {2}, false},
      {MachineProfile::older, "CHTE", {1, 0, 0, 0}, false},
      {MachineProfile::newer, "CHTE", {1, 0, 0, 0}, false},
      {MachineProfile::older, "CHTE", {0, 1, 0, 0}, true},  // only the first byte counts
      {MachineProfile::older, "BCLM", {60}, false},         // the level has passed the cap
      {MachineProfile::older, "BCLM", {100}, true},
  };
  for (const auto& testCase : cases) {
    auto machine = machineAt(testCase.profile, 60.0);
    ASSERT_TRUE(machine->isCharging());
    ASSERT_EQ(writeKey(*machine, testCase.key, testCase.bytes), AppleSMC::Success) << testCase.key;
    // The charging flag follows the write at once, before any time has passed.
    EXPECT_EQ(machine->key("CHNC")->bytes[0], testCase.stillCharging ? 0 : 1) << testCase.key;
    advance(10min);
    EXPECT_EQ(machine->isCharging(), testCase.stillCharging) << testCase.key;
    // Ten minutes at 1 % a minute give 70 when the write did not stop the charger; otherwise the
    // level must not move from 60.
    EXPECT_NEAR(machine->level(), testCase.stillCharging ? 70.0 : 60.0, 1e-9) << testCase.key;
  }
}

TEST_F(MachineBatteryTest, StopsExactlyAtTheChargeLevelCap) {
  auto machine = machineAt(MachineProfile::older, 70.0);
  writeKey(*machine, "BCLM", {75});
  // The cap is reached after 5 of the 20 minutes, and the other 15 must add nothing.
  advance(20min);
  EXPECT_DOUBLE_EQ(machine->level(), 75.0);
  EXPECT_FALSE(machine->isCharging());
  // BRSC holds the level in two bytes with the high one first, so 75 reads as 0, 75.
  EXPECT_EQ(machine->key("BRSC")->bytes, (std::vector<std::uint8_t>{0, 75}));
}

// Charging stops at the upper bound of 80 and must not resume until the level has come down to the
// lower bound of 79. Between the two, plugging the adapter back in is not enough.
TEST_F(MachineBatteryTest, HoldsInsideTheChargeLimitBandUntilTheLowerBound) {
  auto machine = machineAt(MachineProfile::newer, 70.0);
  writeKey(*machine, "bfF0", {0});
  // The bounds are four bytes wide with the value in the first, the reverse of the order in BRSC.
  writeKey(*machine, "bfD0", {80, 0, 0, 0});
  writeKey(*machine, "bfE0", {79, 0, 0, 0});
  writeKey(*machine, "bfF0", {2});
  // Ten minutes bring 70 to 80; the other five show that the level is held there.
  advance(15min);
  EXPECT_DOUBLE_EQ(machine->level(), 80.0);
  EXPECT_FALSE(machine->isCharging());

  machine->setAdapterConnected(false);
  advance(1min);  // 79.5: still above the lower bound
  machine->setAdapterConnected(true);
  EXPECT_FALSE(machine->isCharging());
  EXPECT_DOUBLE_EQ(machine->level(), 79.5);

  machine->setAdapterConnected(false);
  advance(1min);  // 79.0: the band lets go
  machine->setAdapterConnected(true);
  // Reaching the lower bound exactly is enough, the level need not fall below it.
  EXPECT_TRUE(machine->isCharging());

  writeKey(*machine, "bfF0", {0});  // the band switched off: charges on to full
  // From 79 it takes 1 minute to reach 80 and 40 more to reach 100, so an hour is ample.
  advance(60min);
  EXPECT_DOUBLE_EQ(machine->level(), 100.0);
}

TEST_F(MachineBatteryTest, RunsFromTheBatteryWhileInflowIsDisabled) {
  auto machine = machineAt(MachineProfile::both, 80.0);
  // The adapter stays connected while its power is held back, which is why the two questions below
  // have different answers.
  machine->setInflowDisabled(true);
  EXPECT_TRUE(machine->adapterConnected());
  EXPECT_FALSE(machine->powerFlowsIn());
  EXPECT_FALSE(machine->isCharging());
  advance(10min);
  // The battery drains as if unplugged: 10 minutes at 0.5 % take 80 down to 75.
  EXPECT_NEAR(machine->level(), 75.0, 1e-9);
  machine->setInflowDisabled(false);
  EXPECT_TRUE(machine->isCharging());
}

TEST_F(MachineBatteryTest, DerivedKeysFollowEveryTick) {
  auto machine = machineAt(MachineProfile::older, 41.0);
  EXPECT_EQ(machine->key("BRSC")->bytes, (std::vector<std::uint8_t>{0, 41}));
  // CHNC is 0 while the battery charges and 1 when it does not, as at the full level below.
  EXPECT_EQ(machine->key("CHNC")->bytes, std::vector<std::uint8_t>{0});
  advance(9min);
  machine->tick();
  EXPECT_EQ(machine->key("BRSC")->bytes, (std::vector<std::uint8_t>{0, 50}));
  machine->setLevel(100.0);
  // Setting the level refreshes the derived keys at once, with no tick in between.
  EXPECT_EQ(machine->key("CHNC")->bytes, std::vector<std::uint8_t>{1});
}

TEST_F(MachineBatteryTest, TemperatureFollowsTheModelOrItsPin) {
  auto machine = machineAt(MachineProfile::older, 20.0);
  EXPECT_DOUBLE_EQ(machine->temperature(), 30.0);
  advance(30min);
  double warm = machine->temperature();
  // The model warms up gradually from 30 degrees, so the test asks for a range and not for an
  // exact figure.
  EXPECT_GT(warm, 34.0);
  EXPECT_LT(warm, 35.0);

  struct Case {
    double celsius;
    std::vector<std::uint8_t> bytes;
  };
  // TB0T is a signed number in 1/256 degree, high byte first: 26.5 * 256 = 6784 = 0x1a80, and -5.5
  // * 256 = -1408 = 0xfa80 in two's complement. 500 does not fit and becomes the largest value,
  // 0x7fff.
  const std::vector<Case> cases{{26.5, {0x1a, 0x80}}, {-1.0, {0xff, 0x00}}, {-5.5, {0xfa, 0x80}}, {500.0, {0x7f, 0xff}}};
  for (const auto& testCase : cases) {
    EXPECT_TRUE(machine->pinTemperature(testCase.celsius));
    EXPECT_EQ(machine->key("TB0T")->bytes, testCase.bytes) << testCase.celsius;
  }
  // A value that is not a number is refused and the earlier pin of 500 stays. The temperature
  // itself is not cut to the range of the key.
  EXPECT_FALSE(machine->pinTemperature(std::nan("")));
  EXPECT_DOUBLE_EQ(machine->temperature(), 500.0);
  machine->pinTemperature(std::nullopt);
  // The clock has not moved since the pin was set, so the model must return to the same value as
  // before.
  EXPECT_NEAR(machine->temperature(), warm, 1e-9);
}

TEST_F(MachineBatteryTest, KeepsTheLevelInsideZeroToHundred) {
  // The starting level from the options is limited in the same way as one set later.
  auto machine = machineAt(MachineProfile::older, 150.0);
  EXPECT_DOUBLE_EQ(machine->level(), 100.0);
  machine->setLevel(-3.0);
  EXPECT_DOUBLE_EQ(machine->level(), 0.0);
  // The level is 0 before this call and must be a proper number after it too.
  machine->setLevel(std::nan(""));
  EXPECT_DOUBLE_EQ(machine->level(), 0.0);
}

}  // namespace
}  // namespace platform::sim
