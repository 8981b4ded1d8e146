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

#include "platform/foundation/SpawnSettings.h"

extern char** environ;

namespace platform {
namespace {

std::optional<pid_t> spawnXdgOpen(const std::string& target) {
  // Streams on /dev/null, a session of its own, and the default action for the signals
  // a caller may be handling or ignoring.
  SpawnSettings settings({SIGPIPE, SIGINT, SIGTERM, SIGHUP});
  settings.openNullDevice(STDIN_FILENO, O_RDONLY);
  settings.openNullDevice(STDOUT_FILENO, O_WRONLY);
  settings.duplicate(STDOUT_FILENO, STDERR_FILENO);
  settings.startNewSession();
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
