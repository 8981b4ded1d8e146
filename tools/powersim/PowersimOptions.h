#pragma once
// powersim's command line: [--profile older|newer|both|none] [--level PERCENT] [--adapter on|off]
// [--temperature CELSIUS]; the root and the time scale come from the environment.

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/Machine.h"

namespace powersim {

struct PowersimOptions {
  platform::sim::MachineOptions machine;

  // None, with `error` saying why, for an unknown option or a value out of range.
  static std::optional<PowersimOptions> parse(const std::vector<std::string>& arguments, std::string& error);
};

inline constexpr const char* usage =
    "usage: powersim [--profile older|newer|both|none] [--level PERCENT] [--adapter on|off] [--temperature CELSIUS]";

}  // namespace powersim
