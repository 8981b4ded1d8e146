/*
 * Holds the posix_spawn file actions and attributes as one object: the constructor initialises
 * both, later calls add to them, and the destructor releases them. The pointers it hands out are
 * therefore usable only while the object lives.
 */
#include "platform/foundation/SpawnSettings.h"

namespace platform {

SpawnSettings::SpawnSettings(std::initializer_list<int> defaultSignals) {
  posix_spawn_file_actions_init(&actions_);
  posix_spawnattr_init(&attributes_);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes_, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : defaultSignals) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes_, &defaults);
  // Without these flags posix_spawn ignores the mask and the default set stored above.
  posix_spawnattr_setflags(&attributes_, flags_);
}

SpawnSettings::~SpawnSettings() {
  posix_spawn_file_actions_destroy(&actions_);
  posix_spawnattr_destroy(&attributes_);
}

void SpawnSettings::duplicate(int fd, int childFd) { posix_spawn_file_actions_adddup2(&actions_, fd, childFd); }

void SpawnSettings::openNullDevice(int childFd, int flags) {
  posix_spawn_file_actions_addopen(&actions_, childFd, "/dev/null", flags, 0);
}

void SpawnSettings::startNewSession() {
  // Setting flags replaces the earlier ones, so flags_ carries the signal flags along.
  flags_ |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes_, flags_);
}

}  // namespace platform
