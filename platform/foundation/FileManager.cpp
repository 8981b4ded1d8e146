/*
 * Checks for files, makes folders and reads attributes at macOS paths, each turned into a host
 * path by Root::map before the system is asked. No state is kept between calls. Where a caller
 * passes `error`, the reason names the path as the caller gave it, not the host path.
 */
#include "platform/foundation/FileManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Root.h"

namespace platform {
namespace {

bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

FileAttributes::Type typeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileAttributes::Type::Regular;
  if (S_ISDIR(mode)) return FileAttributes::Type::Directory;
  if (S_ISLNK(mode)) return FileAttributes::Type::SymbolicLink;
  return FileAttributes::Type::Other;
}

}  // namespace

FileManager& FileManager::defaultManager() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static FileManager* manager = new FileManager();
  return *manager;
}

bool FileManager::fileExists(const std::string& path, bool* isDirectory) const {
  struct stat info {};
  // A link whose target is gone counts as nothing there, and `isDirectory` then keeps its old
  // value.
  if (stat(Root::map(path).c_str(), &info) != 0) return false;
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
  return true;
}

bool FileManager::createDirectory(const std::string& path, bool withIntermediateDirectories,
                                  std::string* error) const {
  const std::string host = Root::map(path);
  if (!withIntermediateDirectories) {
    if (mkdir(host.c_str(), 0777) != 0) return fail(error, std::strerror(errno) + (": " + path));
    return true;
  }
  std::error_code failure;
  std::filesystem::create_directories(host, failure);
  // Another thread or process may have made it meanwhile: what counts is a folder being there.
  std::error_code unseen;
  // Decides the result alone; `failure` only words the message.
  if (std::filesystem::is_directory(host, unseen)) return true;
  return fail(error, (failure ? failure.message() : std::string("Not a directory")) + ": " + path);
}

std::optional<FileAttributes> FileManager::attributesOfItem(const std::string& path, std::string* error) const {
  struct stat info {};
  if (lstat(Root::map(path).c_str(), &info) != 0) {
    fail(error, std::strerror(errno) + (": " + path));
    return std::nullopt;
  }
  // The mask drops the file type bits and keeps set-ID and sticky bits: 0100644 becomes 0644.
  return FileAttributes{typeOf(info.st_mode), static_cast<uint64_t>(info.st_size), info.st_uid, info.st_gid,
                        static_cast<mode_t>(info.st_mode & 07777)};
}

}  // namespace platform
