/*
 * Wraps handler values in the dictionary layout of a compiled script and saves it as a property
 * list.
 */
#include "tests/support/CompiledScriptFile.h"

#include <filesystem>

#include "platform/foundation/PropertyList.h"

namespace testsupport {

bool writeCompiledScript(const std::string& hostPath, const platform::Value::Dict& handlers) {
  std::error_code error;
  // The error code is what counts, since the return value is also false for a folder that already
  // exists.
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), error);
  const platform::Value script = platform::Value::Dict{{"QVScript", 1}, {"handlers", handlers}};
  return !error && platform::PropertyList::writeFile(hostPath, script, platform::PropertyList::Format::Binary);
}

platform::Value returning(platform::Value value) { return platform::Value::Dict{{"return", std::move(value)}}; }

}  // namespace testsupport
