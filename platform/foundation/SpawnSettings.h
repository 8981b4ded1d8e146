#pragma once
// How a child process starts (posix_spawn): its standard streams, its session, and its
// signals. Every child starts with no blocked signals and the default action for the
// signals named, whatever this process's threads have set up for themselves.

#include <signal.h>
#include <spawn.h>

#include <initializer_list>

namespace platform {

class SpawnSettings {
 public:
  explicit SpawnSettings(std::initializer_list<int> defaultSignals = {SIGPIPE});
  ~SpawnSettings();
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // The child's `childFd` is this process's `fd`.
  void duplicate(int fd, int childFd);
  // The child's `childFd` is the null device, opened with `flags`.
  void openNullDevice(int childFd, int flags);
  // The child leads a session of its own, so a terminal's signals do not reach it.
  void startNewSession();

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  short flags_ = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
};

}  // namespace platform
