#pragma once
// What a running process executes, as far as the kernel tells it: its executable file (device and
// inode) and where its stack, arguments and environment lie. Every exec lays these out anew, so an
// unchanged image means the same program still running, not merely the same file run once more.
// It stands in for the pid version of the system's audit token, which an exec changes.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

struct ProgramImage {
  dev_t device = 0;
  ino_t inode = 0;
  // Stack start, argument start and end, environment start and end.
  std::array<std::uint64_t, 5> layout{};

  // None when the process has gone or its layout cannot be read (it is hidden from this process).
  static std::optional<ProgramImage> of(pid_t pid);

  bool operator==(const ProgramImage&) const = default;
};

}  // namespace platform
