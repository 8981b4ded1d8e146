/*
 * Keeps the set of loaded jobs purely as files, so separate runs of the tool share it without any
 * state in memory. A job counts as loaded while its file exists; the path written inside is not
 * read back here.
 */
#include "tools/launchctl/JobTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Root.h"

namespace launchctl {

bool JobTable::isValidLabel(const std::string& label) {
  if (label.empty() || label == "." || label == "..") return false;
  // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would otherwise be
  // negative and count as control characters.
  return std::none_of(label.begin(), label.end(), [](char character) {
    return character == '/' || static_cast<unsigned char>(character) < 0x20 || character == 0x7f;
  });
}

// Does not check the label; callers do so first, which keeps the path inside the folder.
std::string JobTable::entryPath(const std::string& label) { return platform::Root::map(std::string(folder) + label); }

bool JobTable::isLoaded(const std::string& label) const {
  return isValidLabel(label) && access(entryPath(label).c_str(), F_OK) == 0;
}

bool JobTable::load(const std::string& label, const std::string& jobFileMacPath) const {
  if (!isValidLabel(label)) return false;
  std::error_code error;
  std::filesystem::create_directories(platform::Root::map(folder), error);
  // O_EXCL: of two loads of one job, exactly one succeeds.
  int fd = open(entryPath(label).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string line = jobFileMacPath + "\n";
  bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written;
}

bool JobTable::unload(const std::string& label) const {
  return isValidLabel(label) && unlink(entryPath(label).c_str()) == 0;
}

}  // namespace launchctl
