// The simulated SMC's key tables and its answers to the raw key record.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/iokit/IOKitLib.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"
#include "tests/platform/sim/MachineTesting.h"

namespace platform::sim {
namespace {

using testing::optionsOf;
using testing::request;
using testing::send;
using testing::writeKey;

// Most tests here share one machine of the older profile. The dispatch is declared first so that
// it exists before the machine is built and outlives the fixture's own hold on it.
class MachineSMCTest : public ::testing::Test {
 protected:
  ScopedManualDispatch dispatch_;
  std::shared_ptr<Machine> machine_ = std::make_shared<Machine>(optionsOf(MachineProfile::older));
};

// The profile decides which keys a machine has. Absent keys are checked as well, since client code
// may tell the models apart by what is missing.
TEST(MachineProfileTest, EachProfileHasItsOwnKeys) {
  ScopedManualDispatch dispatch;
  struct Case {
    MachineProfile profile;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::string fanType;
  };
  const std::vector<Case> cases{
      {MachineProfile::older,
       {"BCLM", "CH0B", "CH0C", "CHTE", "ACLC", "BRSC", "CHNC", "TB0T", "FS! ", "F0ID"},
       {"bfF0", "bfD0", "bfE0", "CHIE", "F0Md"},
       "fpe2"},
      {MachineProfile::newer,
       {"bfF0", "bfD0", "bfE0", "CHTE", "CHIE", "ACLC", "BRSC", "CHNC", "TB0T", "F0Md"},
       {"BCLM", "CH0B", "CH0C", "FS! "},
       "flt "},
      {MachineProfile::both, {"BCLM", "CH0B", "CH0C", "bfF0", "bfD0", "bfE0", "CHIE", "CHTE"}, {}, "fpe2"},
  };
  for (const auto& testCase : cases) {
    Machine machine(optionsOf(testCase.profile));
    EXPECT_TRUE(machine.isAvailable());
    for (const auto& name : testCase.present) EXPECT_TRUE(machine.key(name)) << name << " " << nameOf(testCase.profile);
    for (const auto& name : testCase.absent) EXPECT_FALSE(machine.key(name)) << name << " " << nameOf(testCase.profile);
    // The fan target F0Tg exists in each of these profiles, but its number format differs: fpe2 or
    // flt.
    EXPECT_EQ(machine.key("F0Tg")->type, testCase.fanType);
  }
  // A machine without an SMC is a valid object that reports itself as unavailable and has an empty
  // key table.
  Machine none(optionsOf(MachineProfile::none));
  EXPECT_FALSE(none.isAvailable());
  EXPECT_TRUE(none.keys().empty());
  EXPECT_EQ(machineProfileNamed("newer"), MachineProfile::newer);
  // Profile names must match in case, and an unknown name gives no value instead of a default.
  EXPECT_EQ(machineProfileNamed("Newer"), std::nullopt);
}

TEST_F(MachineSMCTest, AnswersKeyInfoReadAndWrite) {
  auto info = send(*machine_, request(AppleSMC::GetKeyInfoCommand, "BCLM"));
  ASSERT_EQ(info.returned, kIOReturnSuccess);
  EXPECT_EQ(info.record.result, AppleSMC::Success);
  EXPECT_EQ(info.record.keyInfo.dataSize, 1u);
  // Type names are four characters long, so the short one is padded with a space.
  EXPECT_EQ(nameOfCode(info.record.keyInfo.dataType), "ui8 ");

  EXPECT_EQ(writeKey(*machine_, "BCLM", {80}), AppleSMC::Success);
  // A read has to state the key's size, 1 byte here, or it is answered with a size mismatch.
  auto read = send(*machine_, request(AppleSMC::ReadKeyCommand, "BCLM", 1));
  EXPECT_EQ(read.record.result, AppleSMC::Success);
  // The write must be visible both through the raw record and through the machine's own key
  // lookup.
  EXPECT_EQ(read.record.bytes[0], 80);
  EXPECT_EQ(machine_->key("BCLM")->bytes, std::vector<std::uint8_t>{80});
}

// A refusal has two layers: the call itself succeeds, and the reason stands in the result byte of
// the answer. Callers that look only at the return code would miss it.
TEST_F(MachineSMCTest, RefusesWithItsOwnResultBytes) {
  struct Case {
    const char* what;
    AppleSMC::KeyRecord record;
    std::uint8_t result;
  };
  const std::vector<Case> cases{
      {"info of an unknown key", request(AppleSMC::GetKeyInfoCommand, "ZZZZ"), AppleSMC::KeyNotFound},
      {"read of an unknown key", request(AppleSMC::ReadKeyCommand, "ZZZZ", 0), AppleSMC::KeyNotFound},
      {"write of an unknown key", request(AppleSMC::WriteKeyCommand, "ZZZZ", 1, {1}), AppleSMC::KeyNotFound},
      {"read with the wrong size", request(AppleSMC::ReadKeyCommand, "CHTE", 1), AppleSMC::KeySizeMismatch},
      {"write with the wrong size", request(AppleSMC::WriteKeyCommand, "BCLM", 2, {1, 2}), AppleSMC::KeySizeMismatch},
      {"write of a read-only key", request(AppleSMC::WriteKeyCommand, "BRSC", 2, {0, 9}), AppleSMC::KeyNotWritable},
      {"a command it does not know", request(7, "BCLM", 1), AppleSMC::BadCommand},
  };
  for (const auto& testCase : cases) {
    auto answer = send(*machine_, testCase.record);
    EXPECT_EQ(answer.returned, kIOReturnSuccess) << testCase.what;
    EXPECT_EQ(answer.record.result, testCase.result) << testCase.what;
  }
  // BCLM still has its starting value, so the write with the wrong size and the unknown command
  // changed nothing.
  EXPECT_EQ(machine_->key("BCLM")->bytes, std::vector<std::uint8_t>{100});
}

TEST_F(MachineSMCTest, ListsItsKeysInCodeOrderAndCountsThem) {
  auto keys = machine_->keys();
  auto count = send(*machine_, request(AppleSMC::ReadKeyCommand, "#KEY", 4));
  // The count is a four-byte number with the high byte first, so the last byte alone is enough
  // while there are fewer than 256 keys.
  EXPECT_EQ(count.record.bytes[3], keys.size());

  std::vector<std::string> listed;
  // The loop deliberately goes one past the last key to see the out-of-range answer.
  for (std::uint32_t index = 0; index <= keys.size(); ++index) {
    auto record = request(AppleSMC::GetKeyAtIndexCommand, "");
    record.keyIndex = index;
    auto answer = send(*machine_, record);
    if (index == keys.size()) {
      EXPECT_EQ(answer.record.result, AppleSMC::KeyIndexOutOfRange);
    } else {
      EXPECT_EQ(answer.record.result, AppleSMC::Success);
      listed.push_back(nameOfCode(answer.record.key));
    }
  }
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  // The character # sorts before letters and digits, which puts the count key first. It is listed
  // like the others and so is part of its own count.
  EXPECT_EQ(listed.front(), "#KEY");
  EXPECT_EQ(listed.size(), keys.size());

  // A key added later must raise the count at once, so the number cannot be fixed when the machine
  // is built.
  ASSERT_TRUE(machine_->addKey(SMCKey{"XBIG", "ch8*", 40, true, {}}));
  EXPECT_EQ(send(*machine_, request(AppleSMC::ReadKeyCommand, "#KEY", 4)).record.bytes[3], keys.size() + 1);
  // Key names have four characters because they are packed into a 32-bit code; a name of seven is
  // refused.
  EXPECT_FALSE(machine_->addKey(SMCKey{"TOOLONG", "ui8 ", 1, false, {}}));
}

TEST_F(MachineSMCTest, RefusesMalformedCalls) {
  std::vector<std::uint8_t> input(sizeof(AppleSMC::KeyRecord)), output(sizeof(AppleSMC::KeyRecord));
  std::vector<std::uint8_t> shortBuffer(79);
  // Starting from 99 makes it visible that a refused call sets the written size to 0.
  std::size_t written = 99;
  // Both buffers have the right size here, so the unknown selector 3 is the only reason to refuse.
  // The next two calls use the right selector and make one buffer too short at a time.
  EXPECT_EQ(machine_->call(1, 3, input, output, written), kIOReturnBadArgument);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(machine_->call(1, AppleSMC::HandleEventSelector, shortBuffer, output, written), kIOReturnBadArgument);
  EXPECT_EQ(machine_->call(1, AppleSMC::HandleEventSelector, input, shortBuffer, written), kIOReturnBadArgument);
}

TEST_F(MachineSMCTest, JournalsEveryOpenCallAndClose) {
  ASSERT_EQ(machine_->open(7, 0), kIOReturnSuccess);
  writeKey(*machine_, "CH0B", {2});
  send(*machine_, request(AppleSMC::ReadKeyCommand, "NOPE", 0));
  ASSERT_EQ(machine_->close(7), kIOReturnSuccess);

  auto journal = machine_->journal();
  // Four entries are expected: open, write, read and close, in the order of the calls.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0].event, SMCJournalEntry::Event::open);
  EXPECT_EQ(journal[0].connection, 7u);
  EXPECT_EQ(journal[1].event, SMCJournalEntry::Event::call);
  EXPECT_EQ(journal[1].command, AppleSMC::WriteKeyCommand);
  EXPECT_EQ(journal[1].key, "CH0B");
  EXPECT_EQ(journal[1].dataSize, 1u);
  EXPECT_EQ(journal[1].bytes[0], 2);
  EXPECT_EQ(journal[1].result, AppleSMC::Success);
  EXPECT_EQ(journal[2].key, "NOPE");
  // A request that the machine refuses is recorded too, together with its result byte.
  EXPECT_EQ(journal[2].result, AppleSMC::KeyNotFound);
  EXPECT_EQ(journal[3].event, SMCJournalEntry::Event::close);

  machine_->clearJournal();
  EXPECT_TRUE(machine_->journal().empty());
}

TEST_F(MachineSMCTest, FailsWhatItIsToldToFail) {
  // A fault applies to one key and one operation: below, writing CH0C and reading CH0B both still
  // succeed.
  machine_->injectFault(SMCFault::answering("CH0B", SMCOperation::write, 0x85));
  EXPECT_EQ(writeKey(*machine_, "CH0B", {2}), 0x85);
  // The failed write must leave the old value in place.
  EXPECT_EQ(machine_->key("CH0B")->bytes, std::vector<std::uint8_t>{0});
  EXPECT_EQ(writeKey(*machine_, "CH0C", {2}), AppleSMC::Success);
  EXPECT_EQ(send(*machine_, request(AppleSMC::ReadKeyCommand, "CH0B", 1)).record.result, AppleSMC::Success);

  // Without a key the fault hits that operation on any key. This kind makes the call itself fail,
  // where the one above only changed the result byte of a call that succeeded.
  machine_->injectFault(SMCFault::failingCall(std::nullopt, SMCOperation::info, kIOReturnNotResponding));
  auto failed = send(*machine_, request(AppleSMC::GetKeyInfoCommand, "TB0T"));
  EXPECT_EQ(failed.returned, kIOReturnNotResponding);
  EXPECT_EQ(machine_->journal().back().returned, kIOReturnNotResponding);

  // A listing fault is about the key at the index.
  machine_->injectFault(SMCFault::answering("ACLC", SMCOperation::index, 0x86));
  auto listing = request(AppleSMC::GetKeyAtIndexCommand, "");
  // In code order #KEY is at index 0 and ACLC at 1, so this request meets the fault although it
  // names no key. Index 2 is the next key and is not affected.
  listing.keyIndex = 1;
  EXPECT_EQ(send(*machine_, listing).record.result, 0x86);
  EXPECT_EQ(machine_->journal().back().key, "ACLC");
  listing.keyIndex = 2;
  EXPECT_EQ(send(*machine_, listing).record.result, AppleSMC::Success);

  // Opening and closing have faults of their own, which are not tied to a key or an operation.
  machine_->failOpen(kIOReturnNotPrivileged);
  machine_->failClose(kIOReturnBusy);
  EXPECT_EQ(machine_->open(1, 0), kIOReturnNotPrivileged);
  EXPECT_EQ(machine_->close(1), kIOReturnBusy);

  // Clearing removes the faults for open, close, the CH0B write and key info together; the calls
  // below try each of them again.
  machine_->clearFaults();
  EXPECT_EQ(machine_->open(1, 0), kIOReturnSuccess);
  EXPECT_EQ(smcOperationNamed("write"), SMCOperation::write);
  EXPECT_EQ(smcOperationNamed("Write"), std::nullopt);
  EXPECT_EQ(machine_->close(1), kIOReturnSuccess);
  EXPECT_EQ(writeKey(*machine_, "CH0B", {2}), AppleSMC::Success);
  EXPECT_EQ(send(*machine_, request(AppleSMC::GetKeyInfoCommand, "TB0T")).returned, kIOReturnSuccess);
}

// Goes through the public IOKit functions, as a client would, to show that the machine answers for
// the AppleSMC service only while it is attached.
TEST_F(MachineSMCTest, IsTheAppleSMCWhileAttached) {
  // Returns the first matching service, or MACH_PORT_NULL if there is none. The iterator is
  // released here, while a service that was found belongs to the caller, who must release it.
  auto findService = [] {
    io_iterator_t iterator = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("AppleSMC"), &iterator);
    io_service_t service = IOIteratorNext(iterator);
    IOObjectRelease(iterator);
    return service;
  };
  EXPECT_EQ(findService(), MACH_PORT_NULL);
  {
    // The inner block limits the attachment: when this object is destroyed, the service must be
    // gone again.
    ScopedAttachedMachine attached(machine_);
    io_service_t service = findService();
    ASSERT_NE(service, MACH_PORT_NULL);
    io_connect_t connection = 0;
    ASSERT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connection), KERN_SUCCESS);
    // The open connection does not need the service reference any longer, so it is given back
    // before the call.
    IOObjectRelease(service);

    auto record = request(AppleSMC::ReadKeyCommand, "BCLM", 1);
    AppleSMC::KeyRecord answer{};
    // The size goes in as the room available in the answer and comes back as the number of bytes
    // written.
    std::size_t size = sizeof(answer);
    ASSERT_EQ(IOConnectCallStructMethod(connection, 2, &record, sizeof(record), &answer, &size), KERN_SUCCESS);
    EXPECT_EQ(answer.bytes[0], 100);
    EXPECT_EQ(IOServiceClose(connection), KERN_SUCCESS);
    // Open, read and close make three entries; looking up the service adds none.
    EXPECT_EQ(machine_->journal().size(), 3u);
  }
  EXPECT_EQ(findService(), MACH_PORT_NULL);
  // Attaching a machine without an SMC must not make a service appear.
  ScopedAttachedMachine none(std::make_shared<Machine>(optionsOf(MachineProfile::none)));
  EXPECT_EQ(findService(), MACH_PORT_NULL);
}

}  // namespace
}  // namespace platform::sim
