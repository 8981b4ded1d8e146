#pragma once
// Whole reads and writes on a file descriptor, carried on through short counts and
// interrupted calls.

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// False when a write fails before everything is written.
bool writeAll(int fd, const void* data, std::size_t size);
inline bool writeAll(int fd, const Bytes& bytes) { return writeAll(fd, bytes.data(), bytes.size()); }
inline bool writeAll(int fd, std::string_view text) { return writeAll(fd, text.data(), text.size()); }

// Everything up to end of file; none on a read error or once more than `maxSize` bytes come.
std::optional<Bytes> readToEnd(int fd, std::size_t maxSize = std::numeric_limits<std::size_t>::max());

}  // namespace platform
