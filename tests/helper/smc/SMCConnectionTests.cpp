// Opening and closing the user client, and the key-level read and write through the 80-byte record.

#include "platform/iokit/IOKitLib.h"
#include "tests/helper/smc/SMCTesting.h"

namespace helper::testing {
namespace {

using platform::sim::SMCFault;
using platform::sim::SMCOperation;

// Covers two ways to find no service: a machine with the profile none, then no attached machine at
// all. Each open logs one line, and its text is the one for success because an empty iterator
// carries no error code.
TEST_F(SMCTest, OpenFailsWithoutAnAppleSMCService) {
  attach(MachineProfile::none);
  EXPECT_FALSE(smc_->open());
  attached_.reset();
  EXPECT_FALSE(smc_->open());
  EXPECT_EQ(messages(), std::vector<std::string>(2, "❌ Error IOIteratorNext(): (os/kern) successful"));
}

// Uses a second client, since the fixture's own is already open before failOpen takes effect.
TEST_F(SMCTest, OpenReportsARefusedOpen) {
  machine_->failOpen(platform::kIOReturnNotPrivileged);
  SMC refused;
  EXPECT_FALSE(refused.open());
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Error IOServiceOpen(): (iokit/common) privilege violation"});
  EXPECT_TRUE(refused.close());
  // The single entry is the refused open. Closing afterwards succeeds without reaching the
  // machine, because no connection was stored.
  EXPECT_EQ(machine_->journal().size(), 1u);
}

TEST_F(SMCTest, CloseClosesOnceAndReportsAFailure) {
  SMC neverOpened;
  EXPECT_TRUE(neverOpened.close());
  EXPECT_TRUE(machine_->journal().empty());

  machine_->failClose(platform::kIOReturnBusy);
  EXPECT_FALSE(smc_->close());
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Error close smc connection: (iokit/common) device is busy"});
  // The handle is gone with the close: a second close has nothing to close.
  EXPECT_TRUE(smc_->close());
  // Only the failing close was journaled; the second one returned true without a call.
  EXPECT_EQ(machine_->journal().size(), 1u);
}

TEST_F(SMCTest, ReleasingAnInstanceClosesItsConnection) {
  smc_.reset();
  auto journal = machine_->journal();
  // Asserted, not just expected, because front() on an empty journal would be undefined behaviour.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal.front().event, SMCJournalEntry::Event::close);
}

TEST_F(SMCTest, WorksOnAConnectionOpenedElsewhere) {
  platform::io_iterator_t iterator = 0;
  platform::IOServiceGetMatchingServices(platform::kIOMainPortDefault, platform::IOServiceMatching("AppleSMC"),
                                         &iterator);
  platform::io_service_t service = platform::IOIteratorNext(iterator);
  platform::IOObjectRelease(iterator);
  platform::io_connect_t connection = 0;
  ASSERT_EQ(platform::IOServiceOpen(service, platform::mach_task_self(), 0, &connection), platform::KERN_SUCCESS);
  // The service object is needed only to open the connection, which stays usable after this
  // release.
  platform::IOObjectRelease(service);
  {
    // The client takes over the connection it is given and closes it when the scope ends, so the
    // test must not close it itself. The journal is therefore checked after the inner block.
    SMC onConnection(connection);
    EXPECT_EQ(onConnection.getValue("BCLM"), 100.0);
  }
  EXPECT_EQ(machine_->journal().back().event, SMCJournalEntry::Event::close);
  EXPECT_EQ(machine_->journal().back().connection, connection);
}

// A read takes two calls: command 9 fetches the size and type, then command 5 fetches the bytes
// using that size. The caller supplies nothing but the key name.
TEST_F(SMCTest, ReadTakesSizeTypeAndBytesFromTheSMC) {
  SMCValue value("CHTE");
  machine_->setKeyBytes("CHTE", std::vector<std::uint8_t>{1, 2, 3, 4});
  ASSERT_EQ(smc_->read(value), platform::kIOReturnSuccess);
  EXPECT_EQ(value.dataSize, 4u);
  EXPECT_EQ(value.dataType, "ui32");
  std::vector<std::uint8_t> expected{1, 2, 3, 4};
  // The value holds 32 bytes whatever the key's size, so the four real ones are followed by 28
  // zeros.
  expected.resize(32, 0);
  EXPECT_EQ(value.bytes, expected);

  auto info = calls(9), read = calls(5);
  ASSERT_EQ(info.size(), 1u);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(info[0].key, "CHTE");
  EXPECT_EQ(read[0].key, "CHTE");
  EXPECT_EQ(read[0].dataSize, 4u);
}

TEST_F(SMCTest, ReadOfAKeyTheSMCDoesNotHave) {
  SMCValue value("ZZZZ");
  EXPECT_EQ(smc_->read(value), platform::kIOReturnError);
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Error read：key=ZZZZ, result=132"});
  // The read command is still sent for an unknown key, and the one log line carries the SMC's
  // result of 132 (0x84).
  EXPECT_EQ(calls(5).size(), 1u);
}

TEST_F(SMCTest, ReadOfAKeyOfSizeZeroCopiesNothing) {
  putKey("ZERO", "ui8 ", {});
  SMCValue value("ZERO");
  EXPECT_EQ(smc_->read(value), platform::kIOReturnSuccess);
  EXPECT_EQ(value.dataSize, 0u);
  EXPECT_EQ(value.bytes, std::vector<std::uint8_t>(32, 0));
  ASSERT_EQ(calls(5).size(), 1u);
  // A size of 0 is not an error at this level: the read command goes out with that size and
  // succeeds. Callers such as setBattery have to check for it themselves.
  EXPECT_EQ(calls(5)[0].dataSize, 0u);
}

TEST_F(SMCTest, RejectsWhatCannotMakeAValidRecordBeforeAnyCall) {
  // Forty bytes is more than the 32 the record can carry, while the name is a valid four
  // characters, so only the size can stop this read.
  putKey("XBIG", "ch8*", std::vector<std::uint8_t>(40, 7), true);
  machine_->clearJournal();

  struct Case {
    const char* what;
    SMCValue value;
  };
  std::vector<Case> reads{{"three characters", SMCValue("BCL")}, {"five characters", SMCValue("BCLMX")},
                          {"a short byte list", SMCValue("BCLM")}};
  // One byte short of the 32 that read and write require of the list.
  reads[2].value.bytes.resize(31);
  for (auto& testCase : reads) {
    // Kept to show that a rejected read leaves the caller's bytes untouched.
    auto before = testCase.value.bytes;
    EXPECT_NE(smc_->read(testCase.value), platform::kIOReturnSuccess) << testCase.what;
    EXPECT_EQ(testCase.value.bytes, before) << testCase.what;
    EXPECT_EQ(testCase.value.dataSize, 0u) << testCase.what;
  }

  std::vector<Case> writes{{"three characters", SMCValue("BCL")}, {"a short byte list", SMCValue("BCLM")},
                           {"a size beyond the record", SMCValue("BCLM")}};
  writes[1].value.bytes.resize(31);
  // One more than the record's 32 data bytes.
  writes[2].value.dataSize = 33;
  for (const auto& testCase : writes) EXPECT_NE(smc_->write(testCase.value), platform::kIOReturnSuccess) << testCase.what;
  // Covers both loops: none of the rejected reads or writes reached the machine, not even for key
  // info.
  EXPECT_TRUE(machine_->journal().empty());

  // A key larger than the record reads nothing after its key info.
  SMCValue big("XBIG");
  EXPECT_NE(smc_->read(big), platform::kIOReturnSuccess);
  EXPECT_EQ(big.dataSize, 0u);
  EXPECT_EQ(big.bytes, std::vector<std::uint8_t>(32, 0));
  // The size is known only after the key info call, so that one call is made; the read command is
  // then held back and the value stays at its defaults.
  EXPECT_EQ(calls(9).size(), 1u);
  EXPECT_TRUE(calls(5).empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(SMCTest, WriteSendsAllThirtyTwoBytesWithTheValuesSize) {
  SMCValue value("BCLM");
  value.dataSize = 1;
  value.bytes[0] = 100;
  // Lies beyond the size of 1, so it travels in the record but does not end up in the key, which
  // keeps just the 100.
  value.bytes[31] = 9;
  ASSERT_EQ(smc_->write(value), platform::kIOReturnSuccess);
  auto sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].dataSize, 1u);
  EXPECT_EQ(sent[0].bytes[0], 100);
  EXPECT_EQ(sent[0].bytes[31], 9);
  EXPECT_EQ(bytesOf("BCLM"), std::vector<std::uint8_t>{100});
}

TEST_F(SMCTest, WriteRefusedByTheSMCIsLoggedAndReportedAsAnError) {
  SMCValue value("BRSC");
  value.dataSize = 2;
  value.bytes[1] = 50;
  // The caller gets the general error; the SMC's own code, 134, appears only in the log line.
  EXPECT_EQ(smc_->write(value), platform::kIOReturnError);
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Error write：key=BRSC, value=[0, 50" + zeros(30) + "] result=134"});
}

TEST_F(SMCTest, AFailingCallIsReturnedSilently) {
  // With neither a key nor an operation named, the fault hits both the read and the write below.
  // Their return values are the kernel's code unchanged, not the general error used for SMC
  // refusals.
  machine_->injectFault(SMCFault::failingCall(std::nullopt, std::nullopt, platform::kIOReturnNotResponding));
  SMCValue value("BCLM");
  EXPECT_EQ(smc_->read(value), platform::kIOReturnNotResponding);
  value.dataSize = 1;
  EXPECT_EQ(smc_->write(value), platform::kIOReturnNotResponding);
  EXPECT_TRUE(messages().empty());

  SMC closed;
  // A client that was never opened fails with the Mach error for an invalid destination.
  EXPECT_EQ(closed.read(value), platform::MACH_SEND_INVALID_DEST);
}

}  // namespace
}  // namespace helper::testing
