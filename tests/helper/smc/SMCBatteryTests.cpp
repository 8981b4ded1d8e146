// Battery-key writes: read first, then written with the SMC's own size.

#include "tests/helper/smc/SMCTesting.h"

namespace helper::testing {
namespace {

using platform::sim::SMCFault;
using platform::sim::SMCOperation;

TEST_F(SMCTest, SetBatteryWritesAnIntegerIntoTheFirstByte) {
  EXPECT_TRUE(smc_->setBattery(BatteryKey::bclm, 80));
  EXPECT_EQ(bytesOf("BCLM"), std::vector<std::uint8_t>{80});
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes()[0].dataSize, 1u);
  EXPECT_EQ(messages().back(), "✅ Write battery key(BCLM): 80 success");

  // Sentinel bytes of 7 show that the integer replaces only byte 0: the other three go back as
  // they were read, not as zeros.
  machine_->setKeyBytes("CHTE", std::vector<std::uint8_t>{0, 7, 7, 7});
  EXPECT_TRUE(smc_->setBattery(BatteryKey::charge, 1));
  EXPECT_EQ(bytesOf("CHTE"), (std::vector<std::uint8_t>{1, 7, 7, 7}));
}

TEST_F(SMCTest, SetBatteryWritesAByteList) {
  // Forty bytes exceed both the 4-byte key and the 32-byte record. Only the first four reach the
  // key, yet the log line shows the whole list as given.
  std::vector<std::uint8_t> forty(40, 3);
  forty[0] = 1;
  std::string fortyShown = "[1";
  for (std::size_t index = 1; index < forty.size(); ++index) fortyShown += ", 3";
  fortyShown += "]";
  struct Case {
    std::vector<std::uint8_t> given;
    std::vector<std::uint8_t> held;
    std::string shown;
  };
  // The order of the cases matters because the key keeps its bytes between them: the empty list
  // expects the 9 left by the case before it.
  const std::vector<Case> cases{
      {{1, 0, 0, 0}, {1, 0, 0, 0}, "[1, 0, 0, 0]"},
      {{9}, {9, 0, 0, 0}, "[9]"},
      {{}, {9, 0, 0, 0}, "[]"},  // written back as read
      {forty, {1, 3, 3, 3}, fortyShown},
  };
  for (const auto& testCase : cases) {
    log_.clear();
    EXPECT_TRUE(smc_->setBattery(BatteryKey::charge, testCase.given));
    EXPECT_EQ(bytesOf("CHTE"), testCase.held);
    EXPECT_EQ(messages(), std::vector<std::string>{"✅ Write battery key(CHTE): " + testCase.shown + " success"});
    EXPECT_EQ(writes().back().dataSize, 4u);
  }
}

TEST_F(SMCTest, SetBatteryFailures) {
  putKey("BCLC", "ui8 ", {});
  machine_->clearJournal();
  struct Case {
    const char* what;
    BatteryKey key;
    std::int64_t value;
    std::vector<std::string> lines;
  };
  // Values outside 0 to 255 are turned down without a log line, while a size of 0 and a failed
  // read each log one. The machine's 132 is 0x84 in decimal.
  const std::vector<Case> cases{
      {"above a byte", BatteryKey::bclm, 256, {}},
      {"below zero", BatteryKey::bclm, -1, {}},
      {"a key of size 0", BatteryKey::bclc, 1, {"❌ Error write battery key BCLC: data size = 0"}},
      {"a key the machine lacks", BatteryKey::chargeEnable, 2, {"❌ Error read：key=bfF0, result=132"}},
  };
  for (const auto& testCase : cases) {
    log_.clear();
    EXPECT_FALSE(smc_->setBattery(testCase.key, testCase.value)) << testCase.what;
    EXPECT_EQ(messages(), testCase.lines) << testCase.what;
  }
  // Checked once after the loop, so it covers all four cases: each is refused before a write
  // command goes out.
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(bytesOf("BCLM"), std::vector<std::uint8_t>{100});
}

TEST_F(SMCTest, SetBatteryReportsARefusedWrite) {
  // The call itself succeeds here but the SMC answers 0x85, logged as 133. The logged value is the
  // full 32-byte record: the 2 and 31 zeros.
  machine_->injectFault(SMCFault::answering("CH0B", SMCOperation::write, 0x85));
  EXPECT_FALSE(smc_->setBattery(BatteryKey::charge1, 2));
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Error write：key=CH0B, value=[2" + zeros(31) + "] result=133"});

  // The first fault matches the same key and operation, so it is removed before the next one is
  // injected.
  machine_->clearFaults();
  machine_->injectFault(SMCFault::failingCall("CH0B", SMCOperation::write, platform::kIOReturnNotResponding));
  log_.clear();
  EXPECT_FALSE(smc_->setBattery(BatteryKey::charge1, 2));
  // A call that fails outright makes setBattery return false without logging, unlike a refusal
  // answered by the SMC.
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(bytesOf("CH0B"), std::vector<std::uint8_t>{0});
}

}  // namespace
}  // namespace helper::testing
