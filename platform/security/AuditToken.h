#pragma once
// Who is on the other end of a socket, as the kernel says, never as the peer says: the process
// that made the connection, its user and group from SO_PEERCRED, pinned by a pidfd so that a
// process that has ended, and any later process that reuses its number, never counts as the peer,
// and the program it ran when pinned (ProgramImage.h), so that it stops counting once it execs.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/security/ProgramImage.h"
#include "platform/security/UniqueFd.h"

namespace platform {

class AuditToken {
 public:
  // The peer of a connected AF_UNIX socket; null when it cannot be pinned (it has gone already).
  // The kernel's own pidfd of the peer (SO_PEERPIDFD) is taken where the kernel offers it; older
  // kernels pin the recorded pid with pidfd_open and check it still names a running process.
  static std::shared_ptr<const AuditToken> forPeerOf(int socketFd);
  // A process known only by its number (as a message bus names a sender): pinned from now on, with
  // its effective user and group read once pinned. Null when no such process runs.
  static std::shared_ptr<const AuditToken> forProcess(pid_t pid);

  pid_t pid() const { return pid_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

  // Whether the pinned process is still running.
  bool isAlive() const;
  // The program it ran when pinned.
  const ProgramImage& image() const { return image_; }
  // Whether it still runs that program, and only the code that program was signed with: no exec
  // since it was pinned, nobody tracing it, no foreign executable code (LibraryValidation.h).
  bool runsPinnedProgram() const;

  // The file the pinned process runs, open for reading (its bytes are the ones executed, whatever
  // has happened to its path since), with the path it was started from. None once the process has
  // gone or runs another program than when pinned, or when the file now at that path is not the one
  // it runs (replaced or deleted).
  struct Executable {
    UniqueFd file;
    std::string path;
  };
  std::optional<Executable> openExecutable() const;
  // The path of that file, on the same terms.
  std::optional<std::string> executablePath() const;

 private:
  AuditToken(UniqueFd pidfd, pid_t pid, uid_t uid, gid_t gid, ProgramImage image);
  // Made and checked to be alive once the pidfd pins the process: what was read belongs to it.
  static std::shared_ptr<const AuditToken> pinned(UniqueFd pidfd, pid_t pid, uid_t uid, gid_t gid);

  UniqueFd pidfd_;
  pid_t pid_;
  uid_t uid_;
  gid_t gid_;
  ProgramImage image_;
};

}  // namespace platform
