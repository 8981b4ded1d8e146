#pragma once
// Whole reads and writes on a file descriptor, carried on through short counts and
// interrupted calls, and reads of files that someone else may have put in place.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// False when a write fails before everything is written.
bool writeAll(int fd, const void* data, std::size_t size);
inline bool writeAll(int fd, const Bytes& bytes) { return writeAll(fd, bytes.data(), bytes.size()); }
inline bool writeAll(int fd, std::string_view text) { return writeAll(fd, text.data(), text.size()); }

// Everything up to end of file; none on a read error or once more than `maxSize` bytes come.
std::optional<Bytes> readToEnd(int fd, std::size_t maxSize = std::numeric_limits<std::size_t>::max());

// A descriptor open for reading on the regular file at a host path, with the file's size as that
// descriptor sees it; none for anything else. The open does not wait, so a FIFO or a device in the
// file's place is refused instead of holding the reader. The caller closes the descriptor.
struct OpenRegularFile {
  int descriptor = -1;
  std::uint64_t size = 0;
};
std::optional<OpenRegularFile> openRegularFile(const std::string& hostPath);

// The whole regular file at a host path (opened as above) when it holds at most `maxSize` bytes;
// none for anything else and on any read error.
std::optional<Bytes> readRegularFile(const std::string& hostPath,
                                     std::size_t maxSize = std::numeric_limits<std::size_t>::max());

}  // namespace platform
