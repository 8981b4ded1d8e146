/*
 * Pins a process with a pidfd before reading its /proc entries, and asks whether it is alive after
 * those reads, so that they cannot belong to a later process with the same number. Both factories
 * obtain the pidfd and the ids in their own way and end in pinned(), which adds the program image.
 * The later queries keep to the same order: read by pid, compare with the pinned image, ask
 * isAlive again.
 */
#include "platform/security/AuditToken.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>

#include "platform/security/LibraryValidation.h"

namespace platform {

namespace {

// Linux 6.5 and later hand out the peer's pidfd; the C library headers may not name it yet.
constexpr int peerPidfdOption = 77;

std::string procPath(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

UniqueFd peerPidfd(int socketFd, pid_t recordedPid) {
  int pidfd = -1;
  socklen_t length = sizeof pidfd;
  if (getsockopt(socketFd, SOL_SOCKET, peerPidfdOption, &pidfd, &length) == 0 && pidfd >= 0) return UniqueFd(pidfd);
  // Only a kernel without this option falls back to the recorded number. Any other error gives up,
  // since by then the number might name another process.
  if (errno != ENOPROTOOPT) return UniqueFd();
  return UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, recordedPid, 0)));
}

// The pid a pidfd stands for, from its fdinfo: none when the process has ended (-1) or lives in
// another pid namespace (0).
std::optional<pid_t> pidOf(int pidfd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(pidfd));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pid:", 0) != 0) continue;
    try {
      // stol skips the tab after the colon and accepts a sign, so -1 parses and is turned away by
      // the range test. Text without a number throws and ends as none.
      long pid = std::stol(line.substr(4));
      if (pid > 0 && pid <= INT_MAX) return static_cast<pid_t>(pid);
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> readLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  ssize_t length = readlink(path.c_str(), target.data(), target.size());
  // readlink cuts a long target without an error, so a result that fills the buffer may be
  // incomplete and is refused.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

bool sameFile(int fd, const std::string& path) {
  // Inode numbers are unique only within a device, so both are compared. A path that no longer
  // exists fails stat and counts as another file.
  struct stat running {};
  struct stat named {};
  return fstat(fd, &running) == 0 && stat(path.c_str(), &named) == 0 && running.st_dev == named.st_dev &&
         running.st_ino == named.st_ino;
}

// The effective ids of a process from its status file ("Uid:" real, effective, saved, filesystem).
std::optional<std::pair<uid_t, gid_t>> effectiveIds(pid_t pid) {
  std::ifstream status(procPath(pid, "status"));
  std::optional<uid_t> uid;
  std::optional<gid_t> gid;
  std::string line;
  while (std::getline(status, line)) {
    unsigned long real = 0, effective = 0;
    // The space in the format matches the tabs of the file: ids 1000 0 0 0 give 0, the effective
    // one.
    if (std::sscanf(line.c_str(), "Uid: %lu %lu", &real, &effective) == 2) uid = static_cast<uid_t>(effective);
    if (std::sscanf(line.c_str(), "Gid: %lu %lu", &real, &effective) == 2) gid = static_cast<gid_t>(effective);
  }
  if (!uid || !gid) return std::nullopt;
  return std::pair(*uid, *gid);
}

}  // namespace

AuditToken::AuditToken(UniqueFd pidfd, pid_t pid, uid_t uid, gid_t gid, ProgramImage image)
    : pidfd_(std::move(pidfd)), pid_(pid), uid_(uid), gid_(gid), image_(image) {}

std::shared_ptr<const AuditToken> AuditToken::pinned(UniqueFd pidfd, pid_t pid, uid_t uid, gid_t gid) {
  auto image = ProgramImage::of(pid);
  if (!image) return nullptr;
  std::shared_ptr<const AuditToken> token(new AuditToken(std::move(pidfd), pid, uid, gid, *image));
  // This must follow the image read: a process alive now was alive during it, so its pid had not
  // passed to another.
  if (!token->isAlive()) return nullptr;
  return token;
}

std::shared_ptr<const AuditToken> AuditToken::forPeerOf(int socketFd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.pid <= 0) return nullptr;
  UniqueFd pidfd = peerPidfd(socketFd, credentials.pid);
  // An empty optional differs from every pid, so an ended peer fails here, as does a pidfd for
  // another number.
  if (!pidfd.isOpen() || pidOf(pidfd.get()) != credentials.pid) return nullptr;
  return pinned(std::move(pidfd), credentials.pid, credentials.uid, credentials.gid);
}

std::shared_ptr<const AuditToken> AuditToken::forProcess(pid_t pid) {
  if (pid <= 0) return nullptr;
  UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.isOpen()) return nullptr;
  // Read by number, but after the pidfd is open, so the liveness check in pinned() covers these
  // ids too.
  auto ids = effectiveIds(pid);
  if (!ids) return nullptr;
  return pinned(std::move(pidfd), pid, ids->first, ids->second);
}

bool AuditToken::isAlive() const {
  // Signal 0 only asks; a process of another user that may not be signalled still exists.
  if (syscall(SYS_pidfd_send_signal, pidfd_.get(), 0, nullptr, 0) == 0) return true;
  return errno == EPERM;
}

bool AuditToken::runsPinnedProgram() const {
  // The last isAlive vouches for the two checks before it, which go by pid. Moved earlier, it
  // would leave room for the number to be reused.
  return isAlive() && ProgramImage::of(pid_) == image_ && LibraryValidation::holds(pid_, image_) && isAlive();
}

std::optional<AuditToken::Executable> AuditToken::openExecutable() const {
  const std::string link = procPath(pid_, "exe");
  // Opening the link reaches the running file even when its name is gone or names another file;
  // readLink supplies only the name, which sameFile then tests.
  UniqueFd file(open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  auto path = file.isOpen() ? readLink(link) : std::nullopt;
  struct stat opened {};
  // Looked at after the reads: while the pinned process still runs, its pid names nobody else, so
  // what was read belongs to it.
  if (!path || fstat(file.get(), &opened) != 0 || opened.st_dev != image_.device || opened.st_ino != image_.inode ||
      ProgramImage::of(pid_) != image_ || !isAlive() || !sameFile(file.get(), *path))
    return std::nullopt;
  return Executable{std::move(file), std::move(*path)};
}

std::optional<std::string> AuditToken::executablePath() const {
  auto executable = openExecutable();
  if (!executable) return std::nullopt;
  return std::move(executable->path);
}

}  // namespace platform
