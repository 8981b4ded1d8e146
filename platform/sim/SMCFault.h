#pragma once
// A failure the simulated SMC is told to produce: for one key or all, for one operation or all,
// either the SMC answers with a non-zero result byte, or the user-client call itself fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/iokit/IOReturn.h"

namespace platform::sim {

enum class SMCOperation { info, read, write, index };

// "info", "read", "write", "index".
std::string_view nameOf(SMCOperation operation);
std::optional<SMCOperation> smcOperationNamed(std::string_view name);
// The operation of a record's command byte; none for a byte that is no command.
std::optional<SMCOperation> operationOfCommand(std::uint8_t command);

struct SMCFault {
  // The SMC answers the matching commands with `result` (not 0).
  static SMCFault answering(std::optional<std::string> key, std::optional<SMCOperation> operation,
                            std::uint8_t result);
  // The matching user-client calls fail with `code` (not kIOReturnSuccess).
  static SMCFault failingCall(std::optional<std::string> key, std::optional<SMCOperation> operation, IOReturn code);

  std::optional<std::string> key;          // none: every key
  std::optional<SMCOperation> operation;   // none: every operation
  std::uint8_t result = 0;                 // the SMC answers with this result byte ...
  IOReturn callReturn = kIOReturnSuccess;  // ... unless the call itself is to fail with this code

  // `key` is the key the command is about (for get-key-at-index the key at that index).
  bool matches(const std::optional<std::string>& commandKey, std::optional<SMCOperation> commandOperation) const;
};

}  // namespace platform::sim
