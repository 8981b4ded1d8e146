#pragma once
// What the simulated Mac's script tool ("/usr/bin/osascript", tools/osascript) reads and writes:
//
//   osascript SCRIPT         SCRIPT a macOS path (under the root)
//
// Standard input: nothing (run the script's "run" handler), or the event to handle in the
// descriptors' binary property-list form (DescriptorPropertyList.h). Standard output: one binary
// property list, {"reply": descriptor} with status 0, or {"error": {"number": N, "message": TEXT}}
// with status 1.

#include <optional>
#include <string>

#include "platform/applescript/CompiledScript.h"
#include "platform/foundation/Value.h"

namespace platform::ScriptToolMessage {

inline constexpr int replyStatus = 0;
inline constexpr int errorStatus = 1;

// The script at `hostPath` handling the event bytes (none: "run"), as the tool answers.
ScriptResult answer(const std::string& hostPath, const Bytes& standardInput);

// The tool's output for a result; a reply without a property-list form becomes an error.
Bytes encode(const ScriptResult& result);
// None when the bytes are not such an output.
std::optional<ScriptResult> decode(const Bytes& standardOutput);

}  // namespace platform::ScriptToolMessage
