/*
 * Names the command numbers that go into a key record and converts between number and name.
 */
#pragma once
// The command byte of the SMC key record.

#include <cstdint>
#include <optional>

namespace helper {

enum class SMCCommand : std::uint8_t {
  readKey = 5,
  writeKey = 6,
  getKeyAtIndex = 8,
  getKeyInfo = 9,
};

constexpr std::uint8_t rawValue(SMCCommand command) { return static_cast<std::uint8_t>(command); }

// 5 gives readKey, while 7 gives none instead of an enumerator without a name.
constexpr std::optional<SMCCommand> smcCommandFromRaw(std::uint8_t raw) {
  switch (raw) {
    case rawValue(SMCCommand::readKey):
    case rawValue(SMCCommand::writeKey):
    case rawValue(SMCCommand::getKeyAtIndex):
    case rawValue(SMCCommand::getKeyInfo):
      return static_cast<SMCCommand>(raw);
    default:
      return std::nullopt;
  }
}

}  // namespace helper
