// Fan modes, target speeds and the reset to automatic control.

#include "platform/sim/SMCEncoding.h"
#include "tests/helper/smc/SMCTesting.h"

namespace helper::testing {
namespace {

using platform::sim::SMCFault;
using platform::sim::SMCOperation;
using Mode = SMC::FanMode;

// Fan n owns bit n of the 16-bit mask. Forcing sets the bit and automatic clears it, leaving the
// others alone: forcing fan 1 on 5 gives 5 | 2 = 7, and returning fan 0 to automatic on 3 gives 2.
// Fan 15 is the last that fits, so 16 and -1 change nothing.
TEST_F(SMCTest, FanModeChangesOnlyThatFansBitOfTheForcedMask) {
  struct Case {
    std::int64_t fan;
    Mode mode;
    std::uint16_t before;
    std::uint16_t after;
  };
  const std::vector<Case> cases{
      {0, Mode::forced, 0, 1},     {0, Mode::forced, 1, 1},     {0, Mode::automatic, 3, 2},
      {1, Mode::forced, 0, 2},     {1, Mode::automatic, 3, 1},  {2, Mode::forced, 1, 5},
      {1, Mode::forced, 5, 7},     {0, Mode::forced, 5, 5},     {2, Mode::automatic, 5, 1},
      {15, Mode::forced, 0, 0x8000}, {16, Mode::forced, 1, 1},  {-1, Mode::forced, 1, 1},
  };
  for (const auto& testCase : cases) {
    machine_->setKeyBytes("FS! ", platform::sim::unsignedBytes(testCase.before, 2));
    machine_->clearJournal();
    smc_->setFanMode(testCase.fan, testCase.mode);
    EXPECT_EQ(bytesOf("FS! "), platform::sim::unsignedBytes(testCase.after, 2))
        << "fan " << testCase.fan << " from " << testCase.before;
    // An unchanged mask is not written again. Where it does change, the single write also shows
    // that no separate mode key is written on this profile.
    EXPECT_EQ(writes().size(), testCase.before == testCase.after ? 0u : 1u) << "fan " << testCase.fan;
  }
}

TEST_F(SMCTest, FanModeSetsTheModeKeyWhereTheMachineHasOne) {
  attach(MachineProfile::newer);
  // The newer profile has no mask key of its own, so one is added to see both the mode key and the
  // mask updated.
  putKey("FS! ", "ui16", {0, 0});
  smc_->setFanMode(0, Mode::forced);
  EXPECT_EQ(bytesOf("F0Md"), std::vector<std::uint8_t>{1});
  EXPECT_EQ(bytesOf("FS! "), (std::vector<std::uint8_t>{0, 1}));

  machine_->injectFault(SMCFault::answering("F0Md", SMCOperation::write, 0x85));
  log_.clear();
  smc_->setFanMode(0, Mode::automatic);
  EXPECT_EQ(messages().back(), "❌ Error write: (iokit/common) general error");
  // The refused mode write ends the call before the mask is touched, so fan 0's bit remains set
  // although automatic was asked for.
  EXPECT_EQ(bytesOf("FS! "), (std::vector<std::uint8_t>{0, 1}));
}

TEST_F(SMCTest, FanModeLeavesAMaskItCannotReadAsOne) {
  // The value 70000 does not fit in 16 bits (maximum 65535), so it cannot be used as a mask and
  // nothing is written.
  putKey("FS! ", "flt ", platform::sim::fltBytes(70000.0f));
  machine_->clearJournal();
  smc_->setFanMode(0, Mode::forced);
  EXPECT_TRUE(writes().empty());
}

TEST_F(SMCTest, FanModeReportsAMaskItCannotRead) {
  attach(MachineProfile::newer);
  smc_->setFanMode(0, Mode::forced);
  EXPECT_EQ(messages().back(), "❌ Error read fan mode: (iokit/common) general error");
  // The mode key is written before the mask is read, so it keeps the new mode even though the call
  // then reports an error.
  EXPECT_EQ(bytesOf("F0Md"), std::vector<std::uint8_t>{1});
}

TEST_F(SMCTest, FanSpeedIsWrittenInTheTargetsOwnType) {
  struct Case {
    MachineProfile profile;
    std::int64_t speed;
    std::vector<std::uint8_t> target;
  };
  // "fpe2" stores the speed times four, high byte first: 1000 becomes 4000, or 0x0fa0, and 6000
  // becomes 0x5dc0. The newer machine's target takes a 32-bit float with the low byte first: 2500
  // is 0x451c4000, stored as 00 40 1c 45.
  const std::vector<Case> cases{
      {MachineProfile::older, 1000, {0x0f, 0xa0}},
      {MachineProfile::older, 6000, {0x5d, 0xc0}},  // the maximum itself is allowed
      {MachineProfile::newer, 2500, {0x00, 0x40, 0x1c, 0x45}},
  };
  for (const auto& testCase : cases) {
    attach(testCase.profile);
    smc_->setFanSpeed(0, testCase.speed);
    EXPECT_EQ(bytesOf("F0Tg"), testCase.target) << testCase.speed;
  }
}

TEST_F(SMCTest, FanSpeedWithoutAMaximumKeyIsLimitedTo4000) {
  attach(MachineProfile::newer);
  // Without this key the limit falls back to 4000: 2500 is still written and 4001 is refused.
  ASSERT_TRUE(machine_->removeKey("F0Mx"));
  smc_->setFanSpeed(0, 2500);
  EXPECT_EQ(bytesOf("F0Tg"), (std::vector<std::uint8_t>{0x00, 0x40, 0x1c, 0x45}));
  log_.clear();
  smc_->setFanSpeed(0, 4001);
  EXPECT_EQ(messages().back(), "❌ New fan speed (4001) is more than maximum speed (4000)");
}

TEST_F(SMCTest, FanSpeedsThatAreNotWritten) {
  // The maximum is raised to 20000 so that 16384 passes the limit check and fails only on the
  // encoding: 16384 * 4 = 65536 no longer fits in two bytes.
  putKey("F0Mx", "flt ", platform::sim::fltBytes(20000.0f));
  auto target = bytesOf("F0Tg");
  struct Case {
    std::int64_t speed;
    std::optional<std::string> line;
  };
  const std::vector<Case> cases{
      {20001, "❌ New fan speed (20001) is more than maximum speed (20000)"},
      {16384, std::nullopt},  // beyond what "fpe2" holds
      {-100, std::nullopt},
  };
  for (const auto& testCase : cases) {
    machine_->clearJournal();
    log_.clear();
    smc_->setFanSpeed(0, testCase.speed);
    EXPECT_TRUE(writes().empty()) << testCase.speed;
    // A case without a line leaves the log unchecked; it does not claim that nothing was logged.
    if (testCase.line) {
      EXPECT_EQ(messages().back(), *testCase.line);
    }
    EXPECT_EQ(bytesOf("F0Tg"), target);
  }

  // The maximum is decoded by the type its key reports, so an "fpe2" limit works as well as the
  // float one above.
  putKey("F0Mx", "fpe2", platform::sim::fpe2Bytes(4500));
  log_.clear();
  smc_->setFanSpeed(0, 5000);
  EXPECT_EQ(messages().back(), "❌ New fan speed (5000) is more than maximum speed (4500)");
}

TEST_F(SMCTest, FanSpeedOfAnotherTypeIsWrittenBackAsItWas) {
  // The type is neither "fpe2" nor "flt ", so the speed is not encoded. One write still goes out,
  // carrying the bytes that were read.
  putKey("F0Tg", "ui16", {0x12, 0x34});
  machine_->clearJournal();
  smc_->setFanSpeed(0, 1000);
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(bytesOf("F0Tg"), (std::vector<std::uint8_t>{0x12, 0x34}));
}

TEST_F(SMCTest, FanSpeedFailuresAreLogged) {
  machine_->injectFault(SMCFault::failingCall("F0Tg", SMCOperation::read, platform::kIOReturnNotResponding));
  smc_->setFanSpeed(0, 1000);
  EXPECT_EQ(messages().back(), "❌ Error read fan value: (iokit/common) device not responding");

  // The read fault has to go first, or the call would stop at the read again and never reach the
  // write.
  machine_->clearFaults();
  machine_->injectFault(SMCFault::failingCall("F0Tg", SMCOperation::write, platform::kIOReturnNotResponding));
  smc_->setFanSpeed(0, 1000);
  EXPECT_EQ(messages().back(), "❌ Error write fan: (iokit/common) device not responding");
}

TEST_F(SMCTest, ResetFansClearsTheMaskWithoutReadingIt) {
  machine_->setKeyBytes("FS! ", std::vector<std::uint8_t>{0, 3});
  machine_->clearJournal();
  smc_->resetFans();
  auto journal = machine_->journal();
  // One entry in total proves that the reset neither reads the mask nor asks for its key info; the
  // size of 2 is supplied by the client.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].command, 6);
  EXPECT_EQ(journal[0].key, "FS! ");
  EXPECT_EQ(journal[0].dataSize, 2u);
  EXPECT_EQ(journal[0].bytes, (std::array<std::uint8_t, 32>{}));
  EXPECT_EQ(bytesOf("FS! "), (std::vector<std::uint8_t>{0, 0}));

  // This machine has no mask key, so the reset fails and logs twice: the write reports the SMC's
  // result, then resetFans reports the general error returned to it.
  attach(MachineProfile::newer);
  smc_->resetFans();
  EXPECT_EQ(messages(), (std::vector<std::string>{"❌ Error write：key=FS! , value=[0" + zeros(31) + "] result=132",
                                                  "❌ Error write fan: (iokit/common) general error"}));
}

}  // namespace
}  // namespace helper::testing
