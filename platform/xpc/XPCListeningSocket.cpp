/*
 * Puts a Unix-domain SOCK_SEQPACKET socket at a filesystem path and hands out the connections that
 * arrive there. Setup clears stale sockets, binds and listens under a temporary name, then renames
 * the result into place, recording the device and inode that later decide whether the path may be
 * removed. One thread loops in accept(), waiting on both the socket and an eventfd, and another
 * ends that wait through stop(). The object must outlive the accepting thread, so the order is
 * stop, join, destroy.
 */
#include "platform/xpc/XPCListeningSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

constexpr int backlog = 64;
constexpr int resourceRetryMilliseconds = 100;

bool isOutOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// Copies at most the size of sun_path, terminator included. A longer path is cut short here, so
// listen() checks the length before either address is used.
sockaddr_un addressOf(const std::string& hostPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, hostPath.c_str(), std::min(hostPath.size() + 1, sizeof address.sun_path));
  return address;
}

// A socket file outlives the process that bound it, so its presence proves nothing; a successful
// connect shows a live listener, which sees one connection that closes at once.
bool somebodyListensAt(const sockaddr_un& address) {
  UniqueFd probe(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  return probe.isOpen() && connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Clears the way for the new socket; false with `error` when something there must stay.
bool removeStaleSocket(const std::string& hostPath, const sockaddr_un& address, std::string& error) {
  struct stat status {};
  if (lstat(hostPath.c_str(), &status) != 0) {
    if (errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISSOCK(status.st_mode)) {
    error = "something that is not a socket is in the way";
    return false;
  }
  if (somebodyListensAt(address)) {
    error = "another process listens there";
    return false;
  }
  // ENOENT means the file vanished after the lstat above, which leaves the way just as clear.
  if (unlink(hostPath.c_str()) != 0 && errno != ENOENT) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

XPCListeningSocket::XPCListeningSocket(std::string hostPath, UniqueFd socket, UniqueFd stopEvent, dev_t device,
                                       ino_t inode)
    : hostPath_(std::move(hostPath)),
      socket_(std::move(socket)),
      stopEvent_(std::move(stopEvent)),
      device_(device),
      inode_(inode) {}

std::unique_ptr<XPCListeningSocket> XPCListeningSocket::listen(const std::string& hostPath, std::string& error) {
  // Made under a name of its own and moved into place once it listens: a client never finds the
  // socket there before it can connect.
  const std::string makingPath = hostPath + ".new";
  const sockaddr_un address = addressOf(hostPath);
  const sockaddr_un makingAddress = addressOf(makingPath);
  // The longer temporary name sets the limit: with Linux's 108-byte sun_path, a hostPath of 103
  // characters gives 107 plus the terminator and fits, while 104 is refused.
  if (hostPath.empty() || makingPath.size() >= sizeof address.sun_path) {
    error = "the path is too long for a socket";
    return nullptr;
  }
  std::error_code folderError;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), folderError);
  if (folderError) {
    error = folderError.message();
    return nullptr;
  }
  // The temporary name can be left over from a run that ended between bind and rename, and bind
  // would then fail with EADDRINUSE.
  if (!removeStaleSocket(hostPath, address, error) || !removeStaleSocket(makingPath, makingAddress, error))
    return nullptr;
  UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  UniqueFd stopEvent(eventfd(0, EFD_CLOEXEC));
  struct stat status {};
  // Accepted sockets inherit it: the kernel records the sender of every packet from the start, also
  // of packets sent before the accepted socket was handed to anyone.
  int on = 1;
  if (!socket.isOpen() || !stopEvent.isOpen() ||
      setsockopt(socket.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      bind(socket.get(), reinterpret_cast<const sockaddr*>(&makingAddress), sizeof makingAddress) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The chmod undoes the umask that bind applied, as connecting needs write permission on the
  // file. Renaming keeps the inode, so the identity read beforehand stays valid. RENAME_NOREPLACE
  // makes this fail if something has appeared at hostPath since the check.
  if (chmod(makingPath.c_str(), 0666) != 0 || ::listen(socket.get(), backlog) != 0 ||
      lstat(makingPath.c_str(), &status) != 0 ||
      renameat2(AT_FDCWD, makingPath.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_NOREPLACE) != 0) {
    // Read before unlink, which may overwrite errno.
    error = std::strerror(errno);
    unlink(makingPath.c_str());
    return nullptr;
  }
  return std::unique_ptr<XPCListeningSocket>(
      new XPCListeningSocket(hostPath, std::move(socket), std::move(stopEvent), status.st_dev, status.st_ino));
}

XPCListeningSocket::~XPCListeningSocket() {
  struct stat status {};
  // Another process may have put its own socket at this path meanwhile; a different device or
  // inode leaves that one alone.
  if (lstat(hostPath_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
    unlink(hostPath_.c_str());
}

// Blocks until a connection comes. An empty result is final for the caller's loop: a stop was
// requested or an error was not worth retrying.
std::optional<UniqueFd> XPCListeningSocket::accept() {
  for (;;) {
    pollfd watched[2] = {{socket_.get(), POLLIN, 0}, {stopEvent_.get(), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // Tested first, so a stop wins over connections still queued.
    if (watched[1].revents) return std::nullopt;
    if (!(watched[0].revents & POLLIN)) return std::nullopt;
    int accepted = accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) return UniqueFd(accepted);
    if (isOutOfResources(errno)) {
      // The connection stays queued; give the process a moment to close something.
      pollfd stop{stopEvent_.get(), POLLIN, 0};
      // Waits on the stop event alone, because the queued connection would make a poll of the
      // listening socket return immediately and spin. A stop still cuts the 100 ms short.
      if (poll(&stop, 1, resourceRetryMilliseconds) > 0) return std::nullopt;
    } else if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN && errno != EPROTO) {
      // (Those others: the connecting side gave up meanwhile; keep listening.)
      return std::nullopt;
    }
  }
}

// Nothing reads the eventfd, so it stays readable and later accept() calls return empty too.
void XPCListeningSocket::stop() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(stopEvent_.get(), &one, sizeof one);
}

}  // namespace platform
