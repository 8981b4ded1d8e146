/*
 * Builds the starting key table of each machine profile from groups of keys for battery and fans,
 * and translates profiles to and from their names. Each group is a function returning fresh keys,
 * and keysOf joins the groups a profile needs. Numbers are encoded by the SMCEncoding helpers or
 * written out as bytes, and a key's size is taken from the bytes it starts with.
 */
#include "platform/sim/MachineProfile.h"

#include <array>
#include <utility>

#include "platform/sim/SMCEncoding.h"

namespace platform::sim {

namespace {

constexpr std::array<std::pair<MachineProfile, std::string_view>, 4> profileNames{{
    {MachineProfile::older, "older"},
    {MachineProfile::newer, "newer"},
    {MachineProfile::both, "both"},
    {MachineProfile::none, "none"},
}};

constexpr double fanMinimum = 1200.0;
constexpr double fanMaximum = 6000.0;

SMCKey writable(std::string name, std::string type, std::vector<std::uint8_t> bytes) {
  auto size = static_cast<std::uint32_t>(bytes.size());
  return SMCKey{std::move(name), std::move(type), size, false, std::move(bytes)};
}

SMCKey readOnly(std::string name, std::string type, std::vector<std::uint8_t> bytes) {
  SMCKey key = writable(std::move(name), std::move(type), std::move(bytes));
  key.readOnly = true;
  return key;
}

// Type, size and bytes 4 to 15 the name, padded with spaces.
SMCKey fanDescriptor() {
  // Four zero bytes and twelve characters make 16 bytes; the three trailing spaces in the text are
  // needed to fill the name to its full length.
  std::vector<std::uint8_t> bytes{0, 0, 0, 0};
  for (char character : std::string_view("Left Side   ")) bytes.push_back(static_cast<std::uint8_t>(character));
  return readOnly("F0ID", "{fds", std::move(bytes));
}

// "CHTE" stands here, so every profile with an SMC has at least one key that can inhibit charging.
// The zeros for "#KEY" and "BRSC" are 4 and 2 bytes wide, the widths the machine later writes.
std::vector<SMCKey> commonKeys() {
  return {
      readOnly("#KEY", "ui32", unsignedBytes(0, 4)),
      writable("ACLC", "ui8 ", {0}),
      readOnly("BRSC", "ui16", unsignedBytes(0, 2)),
      readOnly("CHNC", "ui8 ", {0}),
      writable("CHTE", "ui32", unsignedBytes(0, 4)),
      readOnly("TB0T", "sp78", unsignedBytes(0, 2)),
      readOnly("FNum", "ui8 ", {1}),
  };
}

std::vector<SMCKey> olderBatteryKeys() {
  return {
      writable("BCLM", "ui8 ", {100}),
      writable("CH0B", "hex_", {0}),
      writable("CH0C", "hex_", {0}),
  };
}

std::vector<SMCKey> olderFanKeys() {
  return {
      readOnly("F0Ac", "fpe2", fpe2Bytes(fanMinimum)),
      writable("F0Mn", "fpe2", fpe2Bytes(fanMinimum)),
      writable("F0Mx", "fpe2", fpe2Bytes(fanMaximum)),
      writable("F0Tg", "fpe2", fpe2Bytes(fanMinimum)),
      writable("FS! ", "ui16", unsignedBytes(0, 2)),
      fanDescriptor(),
  };
}

// The limits are stored low byte first, and the machine reads just that byte. The band is off at
// the start because "bfF0" is 0; setting it to 1 alone would hold charging at 100 until the level
// has fallen to 95.
std::vector<SMCKey> newerBatteryKeys() {
  return {
      writable("bfF0", "ui8 ", {0}),
      writable("bfD0", "ui32", {100, 0, 0, 0}),
      writable("bfE0", "ui32", {95, 0, 0, 0}),
      writable("CHIE", "hex_", {0}),
  };
}

std::vector<SMCKey> newerFanKeys() {
  return {
      readOnly("F0Ac", "flt ", fltBytes(static_cast<float>(fanMinimum))),
      writable("F0Mn", "flt ", fltBytes(static_cast<float>(fanMinimum))),
      writable("F0Mx", "flt ", fltBytes(static_cast<float>(fanMaximum))),
      writable("F0Tg", "flt ", fltBytes(static_cast<float>(fanMinimum))),
      writable("F0Md", "ui8 ", {0}),
  };
}

// The elements of an initializer list are const, so the keys are copied rather than moved.
// Duplicate names are not filtered out, so the groups given must not overlap.
std::vector<SMCKey> joined(std::initializer_list<std::vector<SMCKey>> parts) {
  std::vector<SMCKey> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

}  // namespace

std::string_view nameOf(MachineProfile profile) {
  for (const auto& [known, name] : profileNames) {
    if (known == profile) return name;
  }
  return "none";
}

// The name must match exactly, including case; any other text gives no profile, which differs from
// the profile called "none".
std::optional<MachineProfile> machineProfileNamed(std::string_view name) {
  for (const auto& [profile, known] : profileNames) {
    if (known == name) return profile;
  }
  return std::nullopt;
}

std::vector<SMCKey> keysOf(MachineProfile profile) {
  switch (profile) {
    case MachineProfile::older:
      return joined({commonKeys(), olderBatteryKeys(), olderFanKeys()});
    case MachineProfile::newer:
      return joined({commonKeys(), newerBatteryKeys(), newerFanKeys()});
    case MachineProfile::both:
      // Both battery groups fit together, but the two fan groups share names such as "F0Ac" with
      // different types, so only the older fans are taken.
      return joined({commonKeys(), olderBatteryKeys(), newerBatteryKeys(), olderFanKeys()});
    case MachineProfile::none:
      break;
  }
  return {};
}

}  // namespace platform::sim
