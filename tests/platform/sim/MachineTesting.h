/*
 * Builds options for a simulated machine and passes single key records through its call interface.
 * A record is filled in by request, copied through byte buffers in both directions by send, and
 * writeKey joins the two and hands back the result byte of the reply. An Answer keeps two outcomes
 * apart: the IOReturn of the call and the record that came back.
 */
#pragma once
// Simulated machines for tests, and key records sent to them as the SMC user client receives them.

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/iokit/AppleSMC.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SMCEncoding.h"

namespace platform::sim::testing {

inline MachineOptions optionsOf(MachineProfile profile, double level = 50.0, bool adapter = true) {
  MachineOptions options;
  options.profile = profile;
  options.level = level;
  options.adapter = adapter;
  return options;
}

struct Answer {
  IOReturn returned = kIOReturnSuccess;
  AppleSMC::KeyRecord record{};
};

inline Answer send(Machine& machine, const AppleSMC::KeyRecord& request) {
  Answer answer;
  std::vector<std::uint8_t> input(sizeof(request));
  std::memcpy(input.data(), &request, sizeof(request));
  std::vector<std::uint8_t> output(sizeof(AppleSMC::KeyRecord));
  std::size_t written = 0;
  answer.returned = machine.call(1, AppleSMC::HandleEventSelector, input, output, written);
  // The record is taken over when the machine wrote a whole one; otherwise it stays zeroed.
  if (written == sizeof(answer.record)) std::memcpy(&answer.record, output.data(), written);
  return answer;
}

// The size is not derived from bytes, so a request can state a length without carrying data.
inline AppleSMC::KeyRecord request(std::uint8_t command, std::string_view key, std::uint32_t size = 0,
                                   std::vector<std::uint8_t> bytes = {}) {
  AppleSMC::KeyRecord record{};
  record.command = command;
  record.key = codeOfName(key);
  record.keyInfo.dataSize = size;
  std::copy(bytes.begin(), bytes.end(), record.bytes);
  return record;
}

inline std::uint8_t writeKey(Machine& machine, std::string_view key, std::vector<std::uint8_t> bytes) {
  // Read before the move below, which may leave the vector empty.
  auto size = static_cast<std::uint32_t>(bytes.size());
  return send(machine, request(AppleSMC::WriteKeyCommand, key, size, std::move(bytes))).record.result;
}

}  // namespace platform::sim::testing
