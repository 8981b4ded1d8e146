#pragma once
// A compiled script of the simulated Mac. A ".scpt" here is a property list:
//
//   {"QVScript": 1, "handlers": {NAME: HANDLER, ...}}
//   HANDLER: {"return": VALUE} | {"returnArgument": N} | {"error": {"number": N, "message": TEXT}}
//
// A VALUE is a text, a Boolean, a number (an integer that fits 32 bits is an integer, any other a
// real), a date or an array of values; "{n}" in a text (also in an error's message) is argument n
// as text (a text, a number or a Boolean; other and missing arguments leave "{n}" as written).
// "returnArgument" gives argument N itself (arguments count from 1). Anything else is no script:
// it fails to load with -2702.
//
// A handler is called by a subroutine event (class 'ascr', ID 'psbr') with its name under 'snam'
// and its arguments, a list, under '----'; a call without an event runs "run". An unknown handler,
// or another event, is -1708.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/Value.h"

namespace platform {

struct ScriptError {
  int number = errOSAGeneralError;
  std::string message;
  // {"NSAppleScriptErrorNumber": number, "NSAppleScriptErrorMessage": message}
  Value::Dict errorInfo() const;
  bool operator==(const ScriptError&) const = default;
};

// A reply, or the error that ended the call.
struct ScriptResult {
  NSAppleEventDescriptor::Ref reply;
  std::optional<ScriptError> error;
};

class CompiledScript {
 public:
  // Larger files are no scripts.
  static constexpr std::size_t maxFileSize = 1 << 20;

  static std::variant<CompiledScript, ScriptError> fromBytes(const Bytes& bytes);
  // A host path.
  static std::variant<CompiledScript, ScriptError> load(const std::string& hostPath);

  // Null: the "run" handler.
  ScriptResult execute(const NSAppleEventDescriptor* event) const;

  struct Handler {
    enum class Kind { Return, ReturnArgument, Error };
    Kind kind = Kind::Return;
    Value value;             // Return
    long argument = 0;       // ReturnArgument
    ScriptError error;       // Error
  };

 private:
  explicit CompiledScript(std::map<std::string, Handler> handlers) : handlers_(std::move(handlers)) {}
  ScriptResult call(const std::string& name, const std::vector<NSAppleEventDescriptor::Ref>& arguments) const;

  std::map<std::string, Handler> handlers_;
};

}  // namespace platform
