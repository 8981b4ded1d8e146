/*
 * Works out the program's folders and creates them on demand. The three path methods differ only
 * in the folder kinds they hand to directory(), which looks the folder up, extends it outside the
 * sandbox and creates it before returning. The free functions build a new AppDirectories on each
 * call from a sandbox answer that stays fixed for the process.
 */
#include "Sources/QVKit/AppDirectories.h"

#include "Sources/QVKit/BundleValues.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVKit {
namespace {

using platform::NSSearchPathDirectory;

// As NSString's appendingPathComponent: one separator between, none doubled; an empty
// component adds nothing.
std::string appendingPathComponent(std::string path, std::string_view component) {
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Leading slashes are already gone, so a component made only of slashes also counts as empty.
  if (component.empty()) return path;
  if (path.empty()) return std::string(component);
  // Only the root still ends in a slash here: "/" with "a" gives "/a", and "/x//" with "/a" gives
  // "/x/a".
  if (path.back() != '/') path += '/';
  return path + std::string(component);
}

std::string userDirectory(NSSearchPathDirectory kind) {
  auto paths = platform::NSSearchPathForDirectoriesInDomains(kind, platform::NSUserDomainMask, true);
  return paths.empty() ? std::string() : paths.back();
}

// Falls back to the bundle's name when it has no identifier; if that is empty too,
// appendingPathComponent leaves the path as it was.
std::string programIdentifier() {
  auto identifier = platform::Bundle::main()->bundleIdentifier();
  return identifier ? *identifier : App_Name();
}

// Creation may fail or race with another thread; either way the caller meets the outcome when
// it uses the path.
void createIfMissing(const std::string& path) {
  auto& files = platform::FileManager::defaultManager();
  bool isDirectory = false;
  // A plain file at the path does not pass for the folder; creation is still attempted then.
  if (files.fileExists(path, &isDirectory) && isDirectory) return;
  files.createDirectory(path, true);
}

}  // namespace

// Two kinds are needed because the data folder moves: Documents inside the sandbox, Application
// Support outside it. withData counts only outside the sandbox.
std::string AppDirectories::directory(NSSearchPathDirectory sandboxedKind, NSSearchPathDirectory kind,
                                      bool withData) const {
  std::string path = userDirectory(sandboxed_ ? sandboxedKind : kind);
  if (!sandboxed_) {
    path = appendingPathComponent(path, programIdentifier());
    if (withData) path = appendingPathComponent(path, "Data");
  }
  createIfMissing(path);
  return path;
}

std::string AppDirectories::documentPath() const {
  return directory(NSSearchPathDirectory::DocumentDirectory, NSSearchPathDirectory::ApplicationSupportDirectory, true);
}

std::string AppDirectories::libraryPath() const {
  return directory(NSSearchPathDirectory::LibraryDirectory, NSSearchPathDirectory::LibraryDirectory, false);
}

std::string AppDirectories::cachePath() const {
  return directory(NSSearchPathDirectory::CachesDirectory, NSSearchPathDirectory::CachesDirectory, false);
}

std::string DocumentPath() { return AppDirectories(AppIsSanbox()).documentPath(); }
std::string LibraryPath() { return AppDirectories(AppIsSanbox()).libraryPath(); }
std::string CachePath() { return AppDirectories(AppIsSanbox()).cachePath(); }

std::optional<std::string> BundlePath(const std::string& resource) {
  return platform::Bundle::main()->pathForResource(resource);
}

bool isSandboxEnvironment(const std::map<std::string, std::string>& environment) {
  return environment.contains("APP_SANDBOX_CONTAINER_ID");
}

bool AppIsSanbox() {
  // A static local is initialised once, even with concurrent callers, so the folders cannot switch
  // between the two layouts during a run.
  static const bool sandboxed = isSandboxEnvironment(platform::ProcessInfo::processInfo().environment());
  return sandboxed;
}

}  // namespace QVKit
