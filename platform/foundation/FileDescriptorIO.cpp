/*
 * Loops over the raw system calls so that callers see whole transfers or a failure, and opens only
 * regular files. readRegularFile combines the opening and the bounded read, and closes the
 * descriptor itself.
 */
#include "platform/foundation/FileDescriptorIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* cursor = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t written = ::write(fd, cursor, size);
    // A signal arriving before anything was written is no failure, so the same bytes are tried
    // again.
    if (written < 0 && errno == EINTR) continue;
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
    // The contents never exceed maxSize, so the subtraction cannot wrap. With maxSize 10 and 8
    // bytes held, 2 more are accepted and 3 give none.
    if (static_cast<std::size_t>(count) > maxSize - contents.size()) return std::nullopt;
    contents.insert(contents.end(), buffer, buffer + count);
  }
}

std::optional<OpenRegularFile> openRegularFile(const std::string& hostPath) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could reject it.
  int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return std::nullopt;
  }
  // The descriptor stays open and now belongs to the caller, who must close it.
  return OpenRegularFile{descriptor, static_cast<std::uint64_t>(status.st_size)};
}

std::optional<Bytes> readRegularFile(const std::string& hostPath, std::size_t maxSize) {
  auto file = openRegularFile(hostPath);
  if (!file) return std::nullopt;
  // The size is checked before reading, so a huge (or sparse) file costs nothing; the bounded read
  // covers a file that grows meanwhile.
  std::optional<Bytes> contents;
  if (file->size <= maxSize) contents = readToEnd(file->descriptor, maxSize);
  ::close(file->descriptor);
  return contents;
}

}  // namespace platform
