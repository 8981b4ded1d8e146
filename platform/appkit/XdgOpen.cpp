#include "platform/appkit/XdgOpen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// How the child starts: streams on /dev/null, its own session, no blocked signals, and the default
// action for the signals a caller may be handling or ignoring.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_init(&attributes_);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

std::optional<pid_t> spawnXdgOpen(const std::string& target) {
  SpawnSettings settings;
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), settings.actions(), settings.attributes(), argv, environ) != 0)
    return std::nullopt;
  return pid;
}

// Whether the child ended with status 0; waits for it however long it takes.
bool reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool XdgOpen::open(const std::string& target, std::chrono::milliseconds grace) {
  auto pid = spawnXdgOpen(target);
  if (!pid) return false;
  std::packaged_task<bool()> reaping([child = *pid] { return reap(child); });
  std::future<bool> succeeded = reaping.get_future();
  try {
    std::thread(std::move(reaping)).detach();
  } catch (const std::system_error&) {
    return true;  // nobody to reap it: a zombie until this process ends beats waiting here forever
  }
  if (succeeded.wait_for(grace) != std::future_status::ready) return true;
  return succeeded.get();
}

}  // namespace platform
