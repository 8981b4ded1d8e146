#pragma once
// FileManager: the file operations the system's code asks Foundation for, on macOS paths
// (mapped under the simulated Mac's root, Root.h).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {

struct FileAttributes {
  enum class Type { Regular, Directory, SymbolicLink, Other };
  Type type = Type::Other;
  uint64_t size = 0;
  uid_t ownerAccountID = 0;
  gid_t groupOwnerAccountID = 0;
  mode_t posixPermissions = 0;
};

class FileManager {
 public:
  static FileManager& defaultManager();

  // Whether something is at the path (links followed); `isDirectory` tells whether it is a folder.
  bool fileExists(const std::string& path, bool* isDirectory = nullptr) const;
  // Creates the folder with default attributes. With intermediates, the missing folders on the
  // way are made too and an existing folder counts as success; without, the parent must exist
  // and the folder must not. `error` receives the reason of a failure.
  bool createDirectory(const std::string& path, bool withIntermediateDirectories,
                       std::string* error = nullptr) const;
  // The item's own attributes (a link is not followed); none, with the reason, when it cannot be read.
  std::optional<FileAttributes> attributesOfItem(const std::string& path, std::string* error = nullptr) const;
  // Removes the item and everything in it; a symbolic link is removed itself, never followed.
  bool removeItem(const std::string& path, std::string* error = nullptr) const;
  // Writes a file with the contents (none: empty), atomically, replacing a file that is there.
  // Attributes as the platform names them: "NSFilePosixPermissions" (a number; else 0644 less
  // the umask) and "NSFileModificationDate" (a date); others are ignored.
  bool createFile(const std::string& path, const std::optional<Bytes>& contents,
                  const std::optional<Value::Dict>& attributes) const;

  // The application's scripts folder, "~/Library/Application Scripts/<bundle identifier>" of the
  // main bundle, created when missing (FileManagerScripts.cpp). None, with the reason, when the
  // application has no identifier or the folder cannot be made.
  std::optional<URL> applicationScriptsDirectory(std::string* error = nullptr) const;
  // Copies the item (a folder with everything in it; links as links) to a path where nothing is.
  bool copyItem(const std::string& fromPath, const std::string& toPath, std::string* error = nullptr) const;

 private:
  FileManager() = default;
};

}  // namespace platform
