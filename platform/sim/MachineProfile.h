#pragma once
// The kinds of Mac the model can be: an older one with the Intel-era charge keys (BCLM, CH0B, CH0C)
// and "fpe2" fans, a newer one with the charge-limit band (bfF0, bfD0, bfE0) and "flt " fans, one
// with both sets of battery keys, and one without an SMC at all.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/sim/SMCKey.h"

namespace platform::sim {

enum class MachineProfile { older, newer, both, none };

// "older", "newer", "both", "none".
std::string_view nameOf(MachineProfile profile);
std::optional<MachineProfile> machineProfileNamed(std::string_view name);

// The profile's key table with the values a machine starts with. The keys the machine keeps up to
// date itself (level, charging, temperature, key count) start zero.
std::vector<SMCKey> keysOf(MachineProfile profile);

}  // namespace platform::sim
