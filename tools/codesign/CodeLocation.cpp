/*
 * Settles one path into two names for the same file, one simulated and one on the host, and yields
 * them only if a regular file is there.
 */
#include "tools/codesign/CodeLocation.h"

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Root.h"

namespace codesign {

namespace {

CodeLocation locate(const std::string& macOrHostPath) {
  std::error_code ignored;
  std::string host = std::filesystem::absolute(platform::Root::map(macOrHostPath), ignored).lexically_normal().string();
  // When the host path has no simulated name, it serves as both.
  return {platform::Root::unmap(host).value_or(host), host};
}

}  // namespace

std::optional<CodeLocation> CodeLocation::resolve(const std::string& path) {
  CodeLocation location = locate(path);
  std::error_code error;
  if (std::filesystem::is_directory(location.hostPath, error)) {
    auto bundle = platform::Bundle::atPath(location.macPath);
    auto executable = bundle ? bundle->executablePath() : std::nullopt;
    if (!executable) return std::nullopt;
    // Maps again from the executable's path, so that both names move from the folder to the
    // program.
    location = locate(*executable);
  }
  if (!std::filesystem::is_regular_file(location.hostPath, error)) return std::nullopt;
  return location;
}

}  // namespace codesign
