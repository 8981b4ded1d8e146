/*
 * Provides the main bundle's scripts folder and copies items. applicationScriptsDirectory() keeps
 * to macOS paths and leaves the mapping to createDirectory(), while copyItem() maps both paths
 * itself because it calls the system directly.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/SearchPaths.h"

namespace platform {
namespace {

bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

std::optional<URL> FileManager::applicationScriptsDirectory(std::string* error) const {
  auto main = Bundle::main();
  auto identifier = main ? main->bundleIdentifier() : std::nullopt;
  // An empty identifier would make the path name the Application Scripts folder itself.
  if (!identifier || identifier->empty()) {
    fail(error, "The application has no bundle identifier.");
    return std::nullopt;
  }
  const std::string path = NSHomeDirectory() + "/Library/Application Scripts/" + *identifier;
  if (!createDirectory(path, true, error)) return std::nullopt;
  return URL::fileURLWithPath(path, true);
}

bool FileManager::copyItem(const std::string& fromPath, const std::string& toPath, std::string* error) const {
  const std::string from = Root::map(fromPath);
  const std::string to = Root::map(toPath);
  struct stat info {};
  if (lstat(from.c_str(), &info) != 0) return fail(error, std::strerror(errno) + (": " + fromPath));
  // Without this check, copying a folder onto an existing one would merge the two. lstat() also
  // finds a dangling link, which counts as occupying the path.
  if (lstat(to.c_str(), &info) == 0) return fail(error, std::strerror(EEXIST) + (": " + toPath));
  std::error_code failure;
  // Without copy_symlinks, links would be followed and their targets copied.
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                        failure);
  if (failure) return fail(error, failure.message() + ": " + toPath);
  return true;
}

}  // namespace platform
