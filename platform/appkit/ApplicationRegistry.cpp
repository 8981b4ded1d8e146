/*
 * Answers which application bundles exist by walking the Applications folders on disk and then
 * adding the bundles registered by hand. Only the registered list is kept between calls, and the
 * mutex guards just that list. The walk works on macOS paths and maps them to host paths at the
 * moment it reads a directory.
 */
#include "platform/appkit/ApplicationRegistry.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

// Deep enough for "/Applications/Utilities/X.app" and vendors' folders of folders.
constexpr int searchDepth = 6;

bool isApplicationFolder(const std::filesystem::path& path) { return path.extension() == ".app"; }

// Appends bundles to found and goes down into other folders until depth runs out. With a depth of
// 6 at "/Applications", at most five plain folders can lie between it and a bundle. The limit also
// ends a walk through symbolic links that form a cycle.
void collect(const std::string& macFolder, int depth, std::vector<std::string>& found) {
  std::error_code failure;
  std::vector<std::string> names;
  // With the error code, a folder that is missing or cannot be opened gives no entries instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(Root::map(macFolder), failure)) {
    std::error_code notFolder;
    if (entry.is_directory(notFolder)) names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting is what makes the result repeatable.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = (macFolder == "/" ? "" : macFolder) + "/" + name;
    if (isApplicationFolder(name)) {
      found.push_back(path);
    } else if (depth > 1) {
      collect(path, depth - 1, found);
    }
  }
}

std::vector<std::string> applicationFolders() {
  std::vector<std::string> folders{"/Applications", "/System/Applications"};
  std::error_code failure;
  std::vector<std::string> users;
  // Whether a user has an Applications folder is not checked here; collect finds nothing in one
  // that is absent.
  for (const auto& entry : std::filesystem::directory_iterator(Root::map("/Users"), failure))
    users.push_back(entry.path().filename().string());
  std::sort(users.begin(), users.end());
  for (const auto& user : users) folders.push_back("/Users/" + user + "/Applications");
  return folders;
}

bool isApplicationBundle(const std::string& macPath) {
  auto bundle = Bundle::atPath(macPath);
  return bundle && !bundle->infoDictionary().empty();
}

}  // namespace

ApplicationRegistry& ApplicationRegistry::shared() {
  static auto* registry = new ApplicationRegistry();
  return *registry;
}

std::vector<std::string> ApplicationRegistry::applications() const {
  std::vector<std::string> found;
  // The disk is read before the lock is taken, so a slow walk does not hold up a registration.
  for (const auto& folder : applicationFolders()) collect(folder, searchDepth, found);
  std::lock_guard lock(mutex_);
  for (const auto& path : registered_)
    if (std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
  return found;
}

bool ApplicationRegistry::registerApplication(const std::string& macPath) {
  if (!isApplicationBundle(macPath)) return false;
  std::lock_guard lock(mutex_);
  // A bundle registered again keeps its first place, and the call still succeeds.
  if (std::find(registered_.begin(), registered_.end(), macPath) == registered_.end()) registered_.push_back(macPath);
  return true;
}

void ApplicationRegistry::forgetRegisteredForTesting() {
  std::lock_guard lock(mutex_);
  registered_.clear();
}

int LSRegisterURL(const URL& url, bool) {
  return ApplicationRegistry::shared().registerApplication(url.path()) ? 0 : kLSApplicationNotFoundErr;
}

}  // namespace platform
