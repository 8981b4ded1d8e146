#include "platform/foundation/NoFollowFiles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/Root.h"

namespace platform {

namespace {

// Sole owner of a descriptor, closed on destruction; a negative number means none is held.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    // The previous descriptor moves into the other object, whose destructor closes it.
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The components of the mapped path below the root; the root itself is trusted as it is.
std::vector<std::string> componentsBelowRoot(const std::string& macPath) {
  std::string root = Root::path();
  std::string hostPath = Root::map(macPath);
  std::string_view below(hostPath);
  // What remains is split at slashes and empty parts are dropped: with root "/srv/mac",
  // "/srv/mac/Users//a" gives "Users" and "a".
  if (root != "/") below.remove_prefix(std::min(root.size(), below.size()));
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start < below.size()) {
    std::size_t end = below.find('/', start);
    if (end == std::string_view::npos) end = below.size();
    if (end > start) components.emplace_back(below.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// Result of the walk. A folder that is not open means the walk failed, and `missing` then says
// whether a folder on the way did not exist.
struct OpenedFolder {
  FileDescriptor folder;
  std::string leaf;
  bool missing = false;
};

// Opens every folder on the way to the leaf without following links.
OpenedFolder openParent(const std::string& macPath) {
  OpenedFolder opened;
  if (macPath.empty() || macPath.front() != '/') return opened;
  auto components = componentsBelowRoot(macPath);
  if (components.empty()) return opened;
  // Opened without O_NOFOLLOW, so the root may itself be a link; the rule starts with the first
  // component below it.
  opened.folder = FileDescriptor(::open(Root::path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Stops one short of the end: for "Users", "a", "f" it opens the first two and leaves "f" to the
  // caller.
  for (std::size_t index = 0; opened.folder.isOpen() && index + 1 < components.size(); ++index) {
    int next = ::openat(opened.folder.get(), components[index].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is read before the assignment below, which closes the previous folder. A link fails
    // with an error other than ENOENT and so does not count as missing.
    if (next < 0) opened.missing = errno == ENOENT;
    opened.folder = FileDescriptor(next);
  }
  opened.leaf = components.back();
  return opened;
}

// The path handle of the file at a mapped path, opened in one step through the kernel with no link
// followed anywhere. The mapped path holds no "." or ".." (Root::map resolves them), so a walk that
// meets no link cannot leave the root. It fails with ELOOP when the root's own path holds a link,
// and with ENOSYS on kernels without openat2.
int openPathHandleWithoutLinks(const std::string& hostPath) {
  open_how how{};
  how.flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, hostPath.c_str(), &how, sizeof(how)));
}

// The same handle, the root trusted as it is and every folder below it opened without following links.
int openPathHandleBelowRoot(const std::string& macPath, bool& missing) {
  auto parent = openParent(macPath);
  if (!parent.folder.isOpen()) {
    missing = parent.missing;
    return -1;
  }
  int item = ::openat(parent.folder.get(), parent.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (item < 0) missing = errno == ENOENT;
  return item;
}

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileIdentity identityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

NoFollowRead readRegularFileNoFollow(const std::string& macPath, std::size_t maxSize) {
  NoFollowRead result;
  auto parent = openParent(macPath);
  if (!parent.folder.isOpen()) {
    if (parent.missing) result.status = NoFollowRead::Status::missing;
    return result;
  }
  // Looked at through a path handle first: opening a device or a FIFO could already act on it.
  FileDescriptor item(::openat(parent.folder.get(), parent.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!item.isOpen()) {
    if (errno == ENOENT) result.status = NoFollowRead::Status::missing;
    return result;
  }
  struct stat seen {};
  // With O_PATH and O_NOFOLLOW a link is opened as itself, so it gets this far and is turned down
  // as not regular.
  if (::fstat(item.get(), &seen) != 0 || !S_ISREG(seen.st_mode) || static_cast<std::uint64_t>(seen.st_size) > maxSize) {
    return result;
  }
  // The name may have been given to another file since the first look, so device and inode must
  // agree with it. O_NONBLOCK keeps the open from waiting should a FIFO now be there.
  FileDescriptor file(::openat(parent.folder.get(), parent.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || opened.st_dev != seen.st_dev ||
      opened.st_ino != seen.st_ino || !S_ISREG(opened.st_mode)) {
    return result;
  }
  // The limit is passed on because the file may have grown since its size was checked.
  auto contents = readToEnd(file.get(), maxSize);
  if (!contents) return result;
  result.contents = std::move(*contents);
  // Taken before the contents were read, so a write during the read can still show as a different
  // identity in a later look.
  result.identity = identityOf(opened);
  result.status = NoFollowRead::Status::read;
  return result;
}

NoFollowLook lookAtRegularFileNoFollow(const std::string& macPath, std::size_t maxSize) {
  NoFollowLook look;
  if (macPath.empty() || macPath.front() != '/') return look;
  const std::string hostPath = Root::map(macPath);
  if (hostPath == Root::path()) return look;
  FileDescriptor item(openPathHandleWithoutLinks(hostPath));
  if (!item.isOpen()) {
    if (errno == ENOENT) {
      look.missing = true;
      return look;
    }
    // A link on the way, perhaps only in the root's own path: the walk below the root tells.
    item = FileDescriptor(openPathHandleBelowRoot(macPath, look.missing));
    if (!item.isOpen()) return look;
  }
  struct stat seen {};
  if (::fstat(item.get(), &seen) != 0 || !S_ISREG(seen.st_mode) || static_cast<std::uint64_t>(seen.st_size) > maxSize) {
    return look;
  }
  look.found = true;
  look.identity = identityOf(seen);
  return look;
}

bool createFileExclusivelyNoFollow(const std::string& macPath, mode_t mode) {
  auto parent = openParent(macPath);
  if (!parent.folder.isOpen()) return false;
  // O_CREAT with O_EXCL makes the check and the creation one step, so of two callers racing for a
  // name only one succeeds. The umask still applies to `mode`.
  FileDescriptor file(::openat(parent.folder.get(), parent.leaf.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  return file.isOpen();
}

}  // namespace platform
