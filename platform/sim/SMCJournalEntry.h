#pragma once
// One entry of the simulated SMC's journal: an open, a close, or a user-client call with the record
// as it was sent and the SMC's answer.

#include <array>
#include <cstdint>
#include <string>

#include "platform/iokit/AppleSMC.h"
#include "platform/iokit/IOKitTypes.h"
#include "platform/iokit/IOReturn.h"

namespace platform::sim {

struct SMCJournalEntry {
  enum class Event { open, call, close };

  Event event = Event::call;
  io_connect_t connection = MACH_PORT_NULL;
  IOReturn returned = kIOReturnSuccess;  // what IOServiceOpen, the call or IOServiceClose returned

  // Calls only.
  std::uint32_t selector = 0;
  std::uint8_t command = 0;
  std::string key;  // for get-key-at-index the key at the index, if there is one
  std::uint32_t dataSize = 0;
  std::uint32_t keyIndex = 0;
  std::array<std::uint8_t, AppleSMC::ValueCapacity> bytes{};
  std::uint8_t result = 0;  // the SMC's result byte; 0 when the call failed before reaching it

  bool operator==(const SMCJournalEntry&) const = default;
};

}  // namespace platform::sim
