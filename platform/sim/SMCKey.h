#pragma once
// One key of the simulated SMC: its four-character name and data type ("ui8 ", "sp78"; trailing
// spaces belong to the names), its size, whether the SMC refuses writes to it, and its bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sim {

struct SMCKey {
  std::string name;
  std::string type;
  std::uint32_t size = 0;
  bool readOnly = false;
  std::vector<std::uint8_t> bytes;  // exactly `size` bytes

  bool operator==(const SMCKey&) const = default;
};

}  // namespace platform::sim
