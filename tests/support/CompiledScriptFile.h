#pragma once
// Compiled scripts of the simulated Mac for tests: {"QVScript": 1, "handlers": ...} written as a
// binary property list (see platform/applescript/CompiledScript.h).

#include <string>

#include "platform/foundation/Value.h"

namespace testsupport {

// Writes the script at the host path, creating its folder; false when it cannot be written.
bool writeCompiledScript(const std::string& hostPath, const platform::Value::Dict& handlers);
// {"return": value}
platform::Value returning(platform::Value value);

}  // namespace testsupport
