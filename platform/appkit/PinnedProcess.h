#pragma once
// A process found once and confirmed cheaply afterwards: pinned by a pidfd, with its start time and
// the identity of the file it runs, so that asking "is it still that program?" costs a few system
// calls instead of a walk through /proc. A process that has ended (a zombie too), one that has
// started another program since, and any later process that reuses its number are no longer it.

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "platform/security/UniqueFd.h"

namespace platform {

class PinnedProcess {
 public:
  // The identity of a file: its device and inode.
  struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
  };

  // None when no such process runs, or it cannot be looked at.
  static std::optional<PinnedProcess> pin(pid_t pid);
  // The file at a host path (links followed), as an executable's identity is compared.
  static std::optional<FileIdentity> identityOf(const char* hostPath);

  pid_t pid() const { return pid_; }
  const FileIdentity& executable() const { return executable_; }
  // Still running, with the same start and the same executable file as when it was pinned.
  bool isStillTheSameProgram() const;

 private:
  struct Seen {
    std::uint64_t startTime = 0;  // clock ticks after boot
    FileIdentity executable;
  };
  PinnedProcess(UniqueFd pidfd, pid_t pid, Seen seen);
  static std::optional<Seen> look(pid_t pid);
  bool hasEnded() const;

  UniqueFd pidfd_;
  pid_t pid_;
  std::uint64_t startTime_;
  FileIdentity executable_;
};

}  // namespace platform
