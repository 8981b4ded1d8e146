// Decoding key values by their data type, the name of fan descriptors, the key listing and the
// "fpe2" write.

#include <bit>
#include <cmath>

#include "tests/helper/smc/SMCTesting.h"

namespace helper::testing {
namespace {

using platform::sim::SMCFault;
using platform::sim::SMCOperation;

// Lays out the bits of a double with the low byte first: 1.5 is 0x3ff8000000000000, so the result
// is six zeros, 0xf8 and 0x3f.
std::vector<std::uint8_t> littleEndian(double number) {
  auto bits = std::bit_cast<std::uint64_t>(number);
  std::vector<std::uint8_t> bytes;
  for (int index = 0; index < 8; ++index) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * index)));
  return bytes;
}

TEST_F(SMCTest, DecodesEveryKnownType) {
  struct Case {
    std::string type;
    std::vector<std::uint8_t> bytes;
    double expected;
  };
  // For the "sp" types the last character is the number of fraction bits in hex, and the two bytes
  // form a signed big-endian integer. So "sp78" divides by 2^8: 0x1a80 is 6784, giving 26.5, and
  // 0xfa80 is -1408, giving -5.5. The "ui" types are big-endian too, while "flt " has its low byte
  // first. "fpe2" shifts right by two, so 0x0fa3 (4003) still gives 1000.
  const std::vector<Case> cases{
      {"ui8 ", {0x2a}, 42.0},
      {"ui16", {0x01, 0x02}, 258.0},
      {"ui32", {0x01, 0x02, 0x03, 0x04}, 16909060.0},
      {"sp1e", {0x40, 0x00}, 1.0},
      {"sp3c", {0x18, 0x00}, 1.5},
      {"sp5b", {0x08, 0x00}, 1.0},
      {"sp5a", {0x04, 0x00}, 1.0},
      {"spa5", {0x00, 0x20}, 1.0},
      {"sp69", {0x02, 0x00}, 1.0},
      {"sp78", {0x1a, 0x80}, 26.5},
      {"sp87", {0x00, 0x80}, 1.0},
      {"sp96", {0x00, 0x40}, 1.0},
      {"spb4", {0x00, 0x10}, 1.0},
      {"spf0", {0x00, 0x05}, 5.0},
      {"flt ", {0x00, 0x00, 0x7a, 0x44}, 1000.0},
      {"fpe2", {0x0f, 0xa0}, 1000.0},
      {"fpe2", {0x0f, 0xa3}, 1000.0},  // the fraction bits are dropped
      // The "sp" types are signed: a battery below zero is not a scorching one.
      {"sp78", {0xff, 0x00}, -1.0},
      {"sp78", {0xfa, 0x80}, -5.5},
      {"sp5a", {0xfc, 0x00}, -1.0},
      {"spf0", {0xff, 0xfe}, -2.0},
      {"sp78", {0x7f, 0xff}, 32767.0 / 256.0},
  };
  for (const auto& testCase : cases) {
    // The same key is replaced on each pass, so its type and size must be fetched afresh for each
    // reading.
    putKey("TEST", testCase.type, testCase.bytes);
    EXPECT_EQ(smc_->getValue("TEST"), testCase.expected) << testCase.type;
  }
}

TEST_F(SMCTest, LogsTheReadingItDecodes) {
  EXPECT_EQ(smc_->getValue("TB0T"), 30.0);
  // The log shows the whole 32-byte buffer, not just the two bytes in use, hence 30, 0 and another
  // 30 zeros.
  EXPECT_EQ(messages(), std::vector<std::string>{"✅ Read(TB0T) double value: dataSize 2, dataType: sp78, bytes: [30, 0" +
                                                 zeros(30) + "]"});
}

TEST_F(SMCTest, ReadsUnknownTypesByTheirSize) {
  const std::string unknownLine = "⚠️ Unknown type or hex_ dataType (hex_) for key: TEST, attempting to interpret raw betyes...";
  struct Case {
    std::string type;
    std::vector<std::uint8_t> bytes;
    std::optional<double> expected;
    std::vector<std::string> lastLines;
  };
  // Unknown types are read by size alone: one, two or four bytes as a big-endian integer, eight as
  // a little-endian double. A type such as "fp2e" gets no scaling, so 0x4000 is 16384. All zeros
  // still yields 0.0 with an extra warning, whereas three bytes or none yield no value.
  const std::vector<Case> cases{
      {"hex_", {5}, 5.0, {unknownLine}},
      {"hex_", {1, 2}, 258.0, {unknownLine}},
      {"hex_", {0, 0, 1, 0}, 256.0, {unknownLine}},
      {"hex_", littleEndian(1.5), 1.5, {unknownLine}},
      {"hex_", {0, 0, 0, 0}, 0.0, {unknownLine, "⚠️ All bytes are 0 for key: TEST, likely empty"}},
      {"hex_",
       {0, 0, 1},
       std::nullopt,
       {unknownLine, "❌ Unsupported data type hex_ for key: TEST", "❌ Read(TEST) double value: nil"}},
      {"fp2e",
       {0x40, 0x00},
       16384.0,
       {"⚠️ Unknown type or hex_ dataType (fp2e) for key: TEST, attempting to interpret raw betyes..."}},
      {"hex_", {}, std::nullopt, {"❌ Read(TEST) double value: nil"}},
  };
  for (const auto& testCase : cases) {
    putKey("TEST", testCase.type, testCase.bytes);
    log_.clear();
    EXPECT_EQ(smc_->getValue("TEST"), testCase.expected) << testCase.bytes.size();
    auto lines = messages();
    // Guards the iterator arithmetic below, which would step before the beginning if fewer lines
    // were logged than expected.
    ASSERT_GE(lines.size(), testCase.lastLines.size());
    // Compares only the tail of the log, so lines logged ahead of the expected ones do not matter.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(testCase.lastLines.size()), lines.end()),
              testCase.lastLines);
  }
}

TEST_F(SMCTest, AReadThatFailsGivesNoValue) {
  machine_->injectFault(SMCFault::failingCall("TB0T", SMCOperation::read, platform::kIOReturnNotResponding));
  EXPECT_EQ(smc_->getValue("TB0T"), std::nullopt);
  EXPECT_EQ(smc_->getStringValue("TB0T"), std::nullopt);
  // The numeric and string readers log the same line for a failed read, once each.
  EXPECT_EQ(messages(), std::vector<std::string>(2, "❌ Error read(TB0T): (iokit/common) device not responding"));
}

TEST_F(SMCTest, ReadsTheNameOfAFanDescriptor) {
  EXPECT_EQ(smc_->getStringValue("F0ID"), "Left Side");
  // The name starts after four leading bytes. The tab, the no-break space 0xa0 and the ordinary
  // spaces around it are trimmed, and 0xe9 is taken as one character and comes out as two UTF-8
  // bytes.
  std::vector<std::uint8_t> padded{1, 2, 3, 4, '\t', 0xa0, ' ', 'M', 'a', 'i', 'n', 0xe9, ' ', ' ', ' ', ' '};
  putKey("F1ID", "{fds", padded);
  EXPECT_EQ(smc_->getStringValue("F1ID"), "Main\u00e9");

  // A descriptor of size 0 gives no name and only the nil line, without the unsupported type
  // error.
  putKey("ZERO", "{fds", {});
  log_.clear();
  EXPECT_EQ(smc_->getStringValue("ZERO"), std::nullopt);
  EXPECT_EQ(messages(), std::vector<std::string>{"❌ Read(ZERO) string value: nil"});

  log_.clear();
  EXPECT_EQ(smc_->getStringValue("BCLM"), std::nullopt);
  // The bytes are logged before the type is judged, so a successful read of a key that is not a
  // descriptor leaves two lines.
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "✅ Read(BCLM) string value: dataSize 1, dataType: ui8 , bytes: [100" + zeros(31) + "]",
                            "❌ Unsupported data type ui8  for key: BCLM"}));
}

TEST_F(SMCTest, ListsEveryKeyOnceAndKeepsTheList) {
  std::vector<std::string> expected;
  for (const auto& key : machine_->keys()) expected.push_back(key.name);
  EXPECT_EQ(smc_->getAllKeys(), expected);
  // Command 8 is sent once per key, each call turning an index into a name.
  EXPECT_EQ(calls(8).size(), expected.size());

  machine_->clearJournal();
  EXPECT_EQ(smc_->getAllKeys(), expected);
  // The second listing comes entirely from the kept list, without even reading the count again.
  EXPECT_TRUE(machine_->journal().empty());
}

TEST_F(SMCTest, KeyListingFailures) {
  struct Case {
    const char* what;
    SMCFault fault;
    std::optional<std::vector<std::string>> expected;
    std::string lastLine;
  };
  // Either failure discards the whole listing, including names already read before index 2. The
  // line gives the kernel result and then the SMC's: 0x85 prints as 133, and the general I/O error
  // prints as the signed number -536870212.
  const std::vector<Case> cases{
      {"an SMC refusing an index", SMCFault::answering("BCLM", SMCOperation::index, 0x85), std::nullopt,
       "❌ ERROR reading key index 2: 0, SMC 133"},
      {"a failing call at an index", SMCFault::failingCall(std::nullopt, SMCOperation::index, platform::kIOReturnError),
       std::nullopt, "❌ ERROR reading key index 0: -536870212, SMC 0"},
  };
  for (const auto& testCase : cases) {
    // The faults of the previous case would otherwise still be active and could fail this one at a
    // different index.
    machine_->clearFaults();
    machine_->injectFault(testCase.fault);
    log_.clear();
    EXPECT_EQ(smc_->getAllKeys(), testCase.expected) << testCase.what;
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), testCase.lastLine) << testCase.what;
  }
  EXPECT_EQ(messages().size(), 2u);  // the count's reading, then the failure
  // Nothing was kept: once the SMC answers, the list is read.
  machine_->clearFaults();
  EXPECT_EQ(smc_->getAllKeys()->size(), machine_->keys().size());
}

TEST_F(SMCTest, AnUnreadableKeyCountIsLoggedByTheReading) {
  machine_->injectFault(SMCFault::failingCall("#KEY", std::nullopt, platform::kIOReturnNotResponding));
  // An unreadable count yields an empty list, whereas a failure at an index yields nullopt, so
  // callers must tell the two apart.
  EXPECT_EQ(smc_->getAllKeys(), std::vector<std::string>{});
  EXPECT_EQ(messages(), (std::vector<std::string>{"❌ Error read(#KEY): (iokit/common) device not responding",
                                                  "❌ ERROR invalid keys count"}));
}

TEST_F(SMCTest, WritesAnIntegerAsFpe2) {
  ASSERT_EQ(smc_->write("F0Tg", 1000), platform::kIOReturnSuccess);
  auto sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].dataSize, 2u);
  // Encodes 1000 * 4 = 4000 as 0x0fa0, high byte first; the remaining 30 bytes are zero.
  std::array<std::uint8_t, 32> expected{0x0f, 0xa0};
  EXPECT_EQ(sent[0].bytes, expected);
  EXPECT_EQ(smc_->getValue("F0Tg"), 1000.0);

  machine_->clearJournal();
  // The largest integer that fits is 16383, stored as 65532. Both 16384 and -1 are rejected before
  // any call, as the empty journal shows.
  EXPECT_NE(smc_->write("F0Tg", 16384), platform::kIOReturnSuccess);
  EXPECT_NE(smc_->write("F0Tg", -1), platform::kIOReturnSuccess);
  EXPECT_TRUE(machine_->journal().empty());
}

}  // namespace
}  // namespace helper::testing
