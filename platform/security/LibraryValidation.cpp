#include "platform/security/LibraryValidation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/security/UniqueFd.h"

namespace platform::LibraryValidation {

namespace {

// Where the system keeps its shared libraries (with the loader).
constexpr std::array<std::string_view, 6> systemLibraryFolders{"/usr/lib/", "/usr/lib64/", "/usr/lib32/",
                                                               "/lib/",     "/lib64/",     "/lib32/"};
// The maps of some thousand mappings are plenty for any program; more is not read.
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

// One mapping of /proc/<pid>/smaps: its line "START-END PERMS OFFSET MAJOR:MINOR INODE   PATH",
// then lines "Field:   N kB" about its pages.
struct Mapping {
  bool executable = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
  // Pages of the file this process holds its own copy of, in memory or swapped out: written to
  // after they were mapped (code patched by a debugger, which may have detached since).
  bool hasPrivateCopies = false;
};

// Mapping lines start with the lowercase hexadecimal start address, field lines with a capital.
bool isMappingLine(const std::string& line) {
  return !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
         !std::isupper(static_cast<unsigned char>(line[0]));
}

std::optional<Mapping> mappingOf(const std::string& line) {
  char permissions[5] = {};
  unsigned major = 0, minor = 0;
  unsigned long long inode = 0;
  int pathStart = 0;
  if (std::sscanf(line.c_str(), "%*x-%*x %4s %*x %x:%x %llu %n", permissions, &major, &minor, &inode, &pathStart) < 4)
    return std::nullopt;
  return Mapping{permissions[2] == 'x', makedev(major, minor), static_cast<ino_t>(inode),
                 line.substr(static_cast<std::size_t>(pathStart))};
}

bool countsPrivatePages(const std::string& line) {
  long kilobytes = 0;
  return (std::sscanf(line.c_str(), "Anonymous: %ld", &kilobytes) == 1 ||
          std::sscanf(line.c_str(), "Swap: %ld", &kilobytes) == 1) &&
         kilobytes > 0;
}

// None when a mapping line cannot be read.
std::optional<std::vector<Mapping>> mappingsOf(const std::string& smaps) {
  std::vector<Mapping> mappings;
  std::istringstream lines(smaps);
  for (std::string line; std::getline(lines, line);) {
    if (isMappingLine(line)) {
      auto mapping = mappingOf(line);
      if (!mapping) return std::nullopt;
      mappings.push_back(std::move(*mapping));
    } else if (!mappings.empty() && countsPrivatePages(line)) {
      mappings.back().hasPrivateCopies = true;
    }
  }
  return mappings;
}

bool holdsOnlyTrustedCode(const Mapping& mapping, const ProgramImage& image) {
  // Not executable, or not from a file (the stack, the vDSO, anonymous memory).
  if (!mapping.executable || mapping.inode == 0) return true;
  if (mapping.hasPrivateCopies) return false;
  if (mapping.device == image.device && mapping.inode == image.inode) return true;
  return isSystemLibrary(mapping.path, mapping.device, mapping.inode);
}

}  // namespace

bool holds(pid_t pid, const ProgramImage& image) {
  if (isTraced(pid)) return false;
  auto smaps = procFile(pid, "smaps");
  auto mappings = smaps ? mappingsOf(*smaps) : std::nullopt;
  return mappings && std::all_of(mappings->begin(), mappings->end(),
                                 [&](const Mapping& mapping) { return holdsOnlyTrustedCode(mapping, image); });
}

}  // namespace platform::LibraryValidation
