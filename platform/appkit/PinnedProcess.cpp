#include "platform/appkit/PinnedProcess.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

std::optional<PinnedProcess> PinnedProcess::pin(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.isOpen()) return std::nullopt;
  auto executable = executableOf(pid);
  if (!executable) return std::nullopt;
  PinnedProcess pinned(std::move(pidfd), pid, *executable);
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

PinnedProcess::PinnedProcess(UniqueFd pidfd, pid_t pid, FileIdentity executable)
    : pidfd_(std::move(pidfd)), pid_(pid), executable_(executable) {}

std::optional<PinnedProcess::FileIdentity> PinnedProcess::executableOf(pid_t pid) {
  char link[32];
  std::snprintf(link, sizeof(link), "/proc/%d/exe", static_cast<int>(pid));
  return identityOf(link);
}

// A pidfd becomes readable once its process has ended, before it is reaped too.
bool PinnedProcess::hasEnded() const {
  pollfd watch{pidfd_.get(), POLLIN, 0};
  return ::poll(&watch, 1, 0) != 0;
}

bool PinnedProcess::isStillTheSameProgram() const {
  // A number is given to another process only after its process has ended, so a look followed by
  // "not ended" was at the pinned process: only a program it started since can differ.
  auto executable = executableOf(pid_);
  return executable == executable_ && !hasEnded();
}

}  // namespace platform
