#include "platform/appkit/PinnedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace platform {

namespace {

// The 22nd field of /proc/<pid>/stat; the second one (the name) is in parentheses and may hold
// spaces and parentheses itself, so counting starts after its last ')'.
std::optional<std::uint64_t> startTimeOf(pid_t pid) {
  char path[32];
  std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
  UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) return std::nullopt;
  char buffer[1024];
  const ssize_t length = ::read(file.get(), buffer, sizeof(buffer));
  if (length <= 0) return std::nullopt;
  std::string_view stat(buffer, static_cast<std::size_t>(length));
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  std::size_t at = nameEnd + 1;
  // After the name come field 3 (the state) to field 22 (the start time).
  for (int field = 3; field < 22; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string_view::npos) return std::nullopt;
  }
  std::uint64_t start = 0;
  auto [end, error] = std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), start);
  if (error != std::errc() || end == stat.data() + at + 1) return std::nullopt;
  return start;
}

}  // namespace

std::optional<PinnedProcess> PinnedProcess::pin(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.isOpen()) return std::nullopt;
  auto seen = look(pid);
  if (!seen) return std::nullopt;
  PinnedProcess pinned(std::move(pidfd), pid, *seen);
  // Still running after the look: what was read belongs to the pinned process, not to a later one
  // with the same number.
  if (pinned.hasEnded()) return std::nullopt;
  return pinned;
}

std::optional<PinnedProcess::FileIdentity> PinnedProcess::identityOf(const char* hostPath) {
  struct stat info {};
  if (::stat(hostPath, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

PinnedProcess::PinnedProcess(UniqueFd pidfd, pid_t pid, Seen seen)
    : pidfd_(std::move(pidfd)), pid_(pid), startTime_(seen.startTime), executable_(seen.executable) {}

std::optional<PinnedProcess::Seen> PinnedProcess::look(pid_t pid) {
  char link[32];
  std::snprintf(link, sizeof(link), "/proc/%d/exe", static_cast<int>(pid));
  auto executable = identityOf(link);
  auto start = startTimeOf(pid);
  if (!executable || !start) return std::nullopt;
  return Seen{*start, *executable};
}

// A pidfd becomes readable once its process has ended, before it is reaped too.
bool PinnedProcess::hasEnded() const {
  pollfd watch{pidfd_.get(), POLLIN, 0};
  return ::poll(&watch, 1, 0) != 0;
}

bool PinnedProcess::isStillTheSameProgram() const {
  if (hasEnded()) return false;
  auto seen = look(pid_);
  // Checked again after the look, for the same reason as when pinning.
  return seen && seen->startTime == startTime_ && seen->executable == executable_ && !hasEnded();
}

}  // namespace platform
