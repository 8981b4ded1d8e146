#pragma once
// Where the running program keeps its files: its data, library and cache folders (created
// when missing, read afresh each time) and the path of a bundle resource.

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/SearchPaths.h"

namespace QVKit {

class AppDirectories {
 public:
  // Sandboxed, the user-domain folders are the container's and used as they are; otherwise the
  // program's identifier (and "Data" for the data folder) is appended.
  explicit AppDirectories(bool sandboxed) : sandboxed_(sandboxed) {}

  // Sandboxed: Documents. Otherwise: Application Support/<identifier>/Data.
  std::string documentPath() const;
  // Library, or Library/<identifier>.
  std::string libraryPath() const;
  // Caches, or Caches/<identifier>.
  std::string cachePath() const;

 private:
  std::string directory(platform::NSSearchPathDirectory sandboxedKind, platform::NSSearchPathDirectory kind,
                        bool withData) const;

  bool sandboxed_;
};

std::string DocumentPath();
std::string LibraryPath();
std::string CachePath();
// The main bundle's resource with exactly that file name; none when it has no such resource.
std::optional<std::string> BundlePath(const std::string& resource);

// The environment holds "APP_SANDBOX_CONTAINER_ID", whatever its value (fixed at first read).
bool AppIsSanbox();
bool isSandboxEnvironment(const std::map<std::string, std::string>& environment);

}  // namespace QVKit
