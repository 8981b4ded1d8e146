/*
 * Builds the failures a simulated SMC is to produce and decides which commands they apply to. A
 * command byte is turned into an operation by operationOfCommand, and matches then compares that
 * operation and the command's key with the fault's own. The two factories each fill only one of
 * result and callReturn, which tells an SMC answer from a failed call.
 */
#include "platform/sim/SMCFault.h"

#include <array>
#include <utility>

#include "platform/iokit/AppleSMC.h"

namespace platform::sim {

namespace {

// Serves the lookup in both directions. An operation without a row here would be named "" and
// could not be found by name.
constexpr std::array<std::pair<SMCOperation, std::string_view>, 4> operationNames{{
    {SMCOperation::info, "info"},
    {SMCOperation::read, "read"},
    {SMCOperation::write, "write"},
    {SMCOperation::index, "index"},
}};

}  // namespace

std::string_view nameOf(SMCOperation operation) {
  for (const auto& [known, name] : operationNames) {
    if (known == operation) return name;
  }
  return "";
}

std::optional<SMCOperation> smcOperationNamed(std::string_view name) {
  for (const auto& [operation, known] : operationNames) {
    if (known == name) return operation;
  }
  return std::nullopt;
}

std::optional<SMCOperation> operationOfCommand(std::uint8_t command) {
  switch (command) {
    case AppleSMC::GetKeyInfoCommand:
      return SMCOperation::info;
    case AppleSMC::ReadKeyCommand:
      return SMCOperation::read;
    case AppleSMC::WriteKeyCommand:
      return SMCOperation::write;
    case AppleSMC::GetKeyAtIndexCommand:
      return SMCOperation::index;
    default:
      return std::nullopt;
  }
}

SMCFault SMCFault::answering(std::optional<std::string> key, std::optional<SMCOperation> operation,
                             std::uint8_t result) {
  SMCFault fault;
  fault.key = std::move(key);
  fault.operation = operation;
  fault.result = result;
  return fault;
}

SMCFault SMCFault::failingCall(std::optional<std::string> key, std::optional<SMCOperation> operation,
                               IOReturn code) {
  SMCFault fault;
  fault.key = std::move(key);
  fault.operation = operation;
  fault.callReturn = code;
  return fault;
}

bool SMCFault::matches(const std::optional<std::string>& commandKey,
                       std::optional<SMCOperation> commandOperation) const {
  // A fault with a key does not match a command that has none, such as an index past the end of
  // the table. A fault with neither key nor operation matches even an unknown command byte.
  if (key && key != commandKey) return false;
  return !operation || operation == commandOperation;
}

}  // namespace platform::sim
