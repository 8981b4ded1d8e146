#include "platform/security/ProgramImage.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/security/UniqueFd.h"

namespace platform {

namespace {

// Fields of /proc/<pid>/stat, counted from 1 as proc(5) does: startstack, arg_start, arg_end,
// env_start, env_end.
constexpr std::array<int, 5> layoutFields{28, 48, 49, 50, 51};
// The command name (field 2) may hold anything, even ") "; the fields after it start at 3.
constexpr int firstFieldAfterName = 3;

std::string procPath(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

std::optional<std::array<std::uint64_t, 5>> layoutOf(pid_t pid) {
  UniqueFd file(open(procPath(pid, "stat").c_str(), O_RDONLY | O_CLOEXEC));
  auto contents = file.isOpen() ? readToEnd(file.get()) : std::nullopt;
  if (!contents) return std::nullopt;
  std::string text(contents->begin(), contents->end());
  auto nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::array<std::uint64_t, 5> layout{};
  std::size_t found = 0;
  std::string field;
  for (int number = firstFieldAfterName; found < layout.size() && fields >> field; ++number) {
    if (number != layoutFields[found]) continue;
    try {
      layout[found++] = std::stoull(field);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // The kernel shows zeros to a reader that may not look at the process.
  if (found != layout.size() || std::all_of(layout.begin(), layout.end(), [](auto address) { return address == 0; }))
    return std::nullopt;
  return layout;
}

}  // namespace

std::optional<ProgramImage> ProgramImage::of(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  // Read around the executable: an exec in between changes the layout, so the two belong together
  // when it stayed the same.
  auto before = layoutOf(pid);
  struct stat executable {};
  if (!before || stat(procPath(pid, "exe").c_str(), &executable) != 0 || layoutOf(pid) != before) return std::nullopt;
  return ProgramImage{executable.st_dev, executable.st_ino, *before};
}

}  // namespace platform
