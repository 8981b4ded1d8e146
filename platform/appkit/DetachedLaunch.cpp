/*
 * Starts an executable through two forks, so that the new process is not a child of this one, and
 * learns its identifier and any exec error through two pipes. Everything that allocates memory is
 * prepared before the first fork. The parent then closes its write ends, reaps the short-lived
 * middle process and reads the identifier before the exec result.
 */
#include "platform/appkit/DetachedLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Root.h"

extern char** environ;

namespace platform {
namespace {

// Copies the environment without any inherited root variable and adds the current root unless it
// is "/", so the new process never sees an outdated or doubled entry.
std::vector<std::string> environmentWithRoot() {
  const std::string variable = "QV_PLATFORM_ROOT=";
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, variable.c_str(), variable.size()) != 0) entries.emplace_back(*entry);
  if (Root::path() != "/") entries.push_back(variable + Root::path());
  return entries;
}

// The pointers refer into texts, which must outlive the list and stay unchanged until the exec.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (auto& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// True only when all size bytes arrived; end of file or an error before that gives false, and an
// interrupted read is repeated.
bool readAll(int fd, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t got = read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// In the grandchild, after fork: only async-signal-safe calls.
[[noreturn]] void execute(char* const argv[], char* const envp[], int failure) {
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  // Blocked and ignored signals survive an exec, so both are reset here to keep this process's
  // settings from reaching the application.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) ::signal(signal, SIG_DFL);
  execve(argv[0], argv, envp);
  int error = errno;
  [[maybe_unused]] auto ignored = write(failure, &error, sizeof error);
  _exit(127);
}

}  // namespace

std::variant<pid_t, std::string> launchDetached(const std::string& hostExecutable,
                                                const std::vector<std::string>& arguments) {
  std::vector<std::string> argumentTexts{hostExecutable};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts = environmentWithRoot();
  auto argv = pointers(argumentTexts);
  auto envp = pointers(environmentTexts);

  // One pipe for the new process's identifier (from the child), one for an exec failure (from the
  // grandchild), so that neither can come in between the other's bytes.
  int identity[2], failure[2];
  if (pipe2(identity, O_CLOEXEC) != 0) return std::string(std::strerror(errno));
  if (pipe2(failure, O_CLOEXEC) != 0) {
    int error = errno;
    close(identity[0]);
    close(identity[1]);
    return std::string(std::strerror(error));
  }
  pid_t child = fork();
  if (child == 0) {
    // The middle process leads the new session; the application, forked after this, belongs to it
    // without being its leader.
    setsid();
    pid_t application = fork();
    if (application == 0) execute(argv.data(), envp.data(), failure[1]);
    [[maybe_unused]] auto ignored = write(identity[1], &application, sizeof application);
    _exit(0);
  }
  // Saved at once, because the calls to close may change errno.
  const int forkError = errno;
  // While the parent held these write ends, the reads below could never see end of file.
  close(identity[1]);
  close(failure[1]);
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_t application = -1;
  int error = 0;
  // A failed second fork sends -1 as the identifier, which the last test rejects.
  const bool identified = child > 0 && readAll(identity[0], &application, sizeof application) && application > 0;
  // Waits until the exec has either closed the pipe or sent its errno, so the caller gets an
  // identifier only after the exec succeeded.
  const bool failed = identified && readAll(failure[0], &error, sizeof error);  // EOF: the exec went through
  close(identity[0]);
  close(failure[0]);
  if (child < 0) return std::string(std::strerror(forkError));
  if (!identified) return std::string("cannot start a process for ") + hostExecutable;
  if (failed) return std::string(std::strerror(error)) + ": " + hostExecutable;
  return application;
}

}  // namespace platform
