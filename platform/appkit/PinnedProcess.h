#pragma once
// A process found once and confirmed cheaply afterwards: pinned by a pidfd, which keeps its number
// from going to another process while it has not ended, with the identity of the file it runs, so
// that asking "is it still that program?" costs two system calls instead of a walk through /proc. A process that has ended (a zombie too), one that has
// started another program since, and any later process that reuses its number are no longer it.

#include <sys/types.h>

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
  // Still running, with the same executable file as when it was pinned.
  bool isStillTheSameProgram() const;

 private:
  PinnedProcess(UniqueFd pidfd, pid_t pid, FileIdentity executable);
  static std::optional<FileIdentity> executableOf(pid_t pid);
  bool hasEnded() const;

  UniqueFd pidfd_;
  pid_t pid_;
  FileIdentity executable_;
};

}  // namespace platform
