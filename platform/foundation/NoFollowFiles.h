#pragma once
// File access for a privileged process inside folders that someone else owns (a root helper reading a
// user's settings): no symbolic link is followed anywhere below the simulated Mac's root, only a
// regular file is read, and never more than the caller allows, so that a link, a FIFO or a device
// put in the file's place cannot redirect or hang the reader.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// One state of a file, told apart without reading it: a rewrite changes its size or its times, a
// replacement by rename its inode. Times are in nanoseconds.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity identityOf(const struct stat& info);

struct NoFollowRead {
  enum class Status {
    read,     // `contents` holds the whole file
    missing,  // nothing is at the path (a folder on the way may be missing too)
    refused,  // a link on the way, not a regular file, too large, or unreadable
  };
  Status status = Status::refused;
  Bytes contents;
  FileIdentity identity;  // of the file read
};

// The regular file at a macOS path, if it holds at most `maxSize` bytes.
NoFollowRead readRegularFileNoFollow(const std::string& macPath, std::size_t maxSize);

// The identity of the regular file at a macOS path, on the same terms, without opening it for
// reading: a path handle only, found in one step through the kernel where it can, for a reader that
// keeps what it read last.
struct NoFollowLook {
  bool found = false;  // a regular file of at most the size asked for
  bool missing = false;
  FileIdentity identity;
};
NoFollowLook lookAtRegularFileNoFollow(const std::string& macPath, std::size_t maxSize);

// Creates an empty file at a macOS path; false when anything is there already (a dangling link
// too), a folder on the way is missing or is a link, or the file cannot be made.
bool createFileExclusivelyNoFollow(const std::string& macPath, mode_t mode);

}  // namespace platform
