#include "platform/security/LibraryValidation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/security/UniqueFd.h"

namespace platform::LibraryValidation {

namespace {

// Where the system keeps its shared libraries (with the loader).
constexpr std::array<std::string_view, 6> systemLibraryFolders{"/usr/lib/", "/usr/lib64/", "/usr/lib32/",
                                                               "/lib/",     "/lib64/",     "/lib32/"};
// A map of some thousand lines is plenty for any program; more is not read.
constexpr std::size_t maxProcFileSize = 4 * 1024 * 1024;

std::optional<std::string> procFile(pid_t pid, const char* entry) {
  UniqueFd file(open(("/proc/" + std::to_string(pid) + "/" + entry).c_str(), O_RDONLY | O_CLOEXEC));
  auto contents = file.isOpen() ? readToEnd(file.get(), maxProcFileSize) : std::nullopt;
  if (!contents) return std::nullopt;
  return std::string(contents->begin(), contents->end());
}

bool isTraced(pid_t pid) {
  auto status = procFile(pid, "status");
  if (!status) return true;
  std::istringstream lines(*status);
  for (std::string line; std::getline(lines, line);) {
    long tracer = 0;
    if (std::sscanf(line.c_str(), "TracerPid: %ld", &tracer) == 1) return tracer != 0;
  }
  return true;
}

// Owned by root and writable by nobody else.
bool isRootOnly(const struct stat& status) { return status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

// The file named by `path` is the mapped one, and it and every folder above it are root's alone.
bool isSystemLibrary(const std::string& path, dev_t device, ino_t inode) {
  bool inSystemFolder = false;
  for (auto folder : systemLibraryFolders) inSystemFolder = inSystemFolder || path.starts_with(folder);
  struct stat file {};
  if (!inSystemFolder || path.find("/../") != std::string::npos || lstat(path.c_str(), &file) != 0 ||
      !S_ISREG(file.st_mode) || file.st_dev != device || file.st_ino != inode || !isRootOnly(file))
    return false;
  for (auto slash = path.rfind('/'); slash != std::string::npos; slash = slash ? path.rfind('/', slash - 1) : std::string::npos) {
    struct stat folder {};
    const std::string above = slash ? path.substr(0, slash) : "/";
    if (lstat(above.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || !isRootOnly(folder)) return false;
  }
  return true;
}

// One line of /proc/<pid>/maps: "START-END PERMS OFFSET MAJOR:MINOR INODE   PATH".
bool mapsOnlyTrustedCode(const std::string& line, const ProgramImage& image) {
  char permissions[5] = {};
  unsigned major = 0, minor = 0;
  unsigned long long inode = 0;
  int pathStart = 0;
  if (std::sscanf(line.c_str(), "%*x-%*x %4s %*x %x:%x %llu %n", permissions, &major, &minor, &inode, &pathStart) < 4)
    return false;
  // Not executable, or not from a file (the stack, the vDSO, anonymous memory).
  if (permissions[2] != 'x' || inode == 0) return true;
  const dev_t device = makedev(major, minor);
  if (device == image.device && inode == image.inode) return true;
  return isSystemLibrary(line.substr(static_cast<std::size_t>(pathStart)), device, static_cast<ino_t>(inode));
}

}  // namespace

bool holds(pid_t pid, const ProgramImage& image) {
  if (isTraced(pid)) return false;
  auto maps = procFile(pid, "maps");
  if (!maps) return false;
  std::istringstream lines(*maps);
  for (std::string line; std::getline(lines, line);) {
    if (!mapsOnlyTrustedCode(line, image)) return false;
  }
  return true;
}

}  // namespace platform::LibraryValidation
