/*
 * Repeats write() and read() until the transfer is complete, an error other than EINTR occurs or
 * the size limit is passed.
 */
#include "platform/foundation/FileDescriptorIO.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* cursor = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t written = ::write(fd, cursor, size);
    if (written < 0 && errno == EINTR) continue;
    // A count of 0 fails too, since trying again might never end.
    if (written <= 0) return false;
    cursor += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<Bytes> readToEnd(int fd, std::size_t maxSize) {
  Bytes contents;
  std::uint8_t buffer[64 * 1024];
  while (true) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return contents;
    // contents never exceeds maxSize, so the subtraction cannot wrap: with 8 of 10 bytes held, 2
    // more fit and 3 do not.
    if (static_cast<std::size_t>(count) > maxSize - contents.size()) return std::nullopt;
    contents.insert(contents.end(), buffer, buffer + count);
  }
}

}  // namespace platform
