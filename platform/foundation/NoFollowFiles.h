#pragma once
// File access for a privileged process inside folders that someone else owns (a root helper reading a
// user's settings): no symbolic link is followed anywhere below the simulated Mac's root, only a
// regular file is read, and never more than the caller allows, so that a link, a FIFO or a device
// put in the file's place cannot redirect or hang the reader.

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct NoFollowRead {
  enum class Status {
    read,     // `contents` holds the whole file
    missing,  // nothing is at the path (a folder on the way may be missing too)
    refused,  // a link on the way, not a regular file, too large, or unreadable
  };
  Status status = Status::refused;
  Bytes contents;
};

// The regular file at a macOS path, if it holds at most `maxSize` bytes.
NoFollowRead readRegularFileNoFollow(const std::string& macPath, std::size_t maxSize);

// Creates an empty file at a macOS path; false when anything is there already (a dangling link
// too), a folder on the way is missing or is a link, or the file cannot be made.
bool createFileExclusivelyNoFollow(const std::string& macPath, mode_t mode);

}  // namespace platform
