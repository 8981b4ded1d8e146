// The 80-byte key record as a user client hands it to the simulated SMC, one call per input: the
// first byte picks the machine's profile, the rest is the record (any length).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/iokit/AppleSMC.h"
#include "platform/sim/Machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using platform::sim::MachineProfile;
  constexpr std::array profiles{MachineProfile::older, MachineProfile::newer, MachineProfile::both};
  platform::sim::MachineOptions options;
  options.profile = profiles[data[0] % profiles.size()];
  platform::sim::Machine machine(options);
  constexpr platform::io_connect_t connection = 1;
  machine.open(connection, platform::AppleSMC::UserClientType);
  std::array<std::uint8_t, sizeof(platform::AppleSMC::KeyRecord)> output{};
  std::size_t written = 0;
  machine.call(connection, platform::AppleSMC::HandleEventSelector, std::span(data + 1, size - 1), output, written);
  machine.close(connection);
  return 0;
}
