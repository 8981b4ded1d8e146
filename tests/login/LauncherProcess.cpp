/*
 * Spawns the executable with its output going to a file, waits for its end through a pidfd, and
 * reads the file back on request. The constructor notes the start time; the wait that sees the end
 * notes the end time and reaps the child, and that end time tells the destructor there is nothing
 * left to kill.
 */
#include "tests/login/LauncherProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

LauncherProcess::LauncherProcess(std::vector<std::string> environment, std::string outputPath)
    : outputPath_(std::move(outputPath)) {
  std::string program = MORAVEL_EXECUTABLE;
  // The argument and environment arrays point into strings owned by this constructor, which must
  // stay alive until the spawn returns. Both arrays end with a null pointer.
  std::vector<char*> argv{program.data(), nullptr};
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added, so standard output already leads to the file when
  // standard error is made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  startedAt_ = std::chrono::steady_clock::now();
  // posix_spawn returns an error number instead of -1. A failure leaves pid_ at -1, so started()
  // is false and no pidfd is opened.
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Debian 12's <sys/pidfd.h> cannot be used from C++ (no C linkage), hence the raw call.
  if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

LauncherProcess::~LauncherProcess() {
  if (pid_ > 0 && !endedAt_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
}

void LauncherProcess::sendSignal(int signal) const { ::kill(pid_, signal); }

std::optional<int> LauncherProcess::waitForExit(std::chrono::milliseconds timeout) {
  pollfd ended{pidfd_, POLLIN, 0};
  // A pidfd becomes readable when its process ends, which makes poll return 1. A timeout gives 0
  // and an error -1, and both come back as no status.
  if (pidfd_ < 0 || ::poll(&ended, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
  endedAt_ = std::chrono::steady_clock::now();
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
  return status;
}

std::chrono::steady_clock::duration LauncherProcess::lifetime() const {
  return endedAt_.value_or(std::chrono::steady_clock::now()) - startedAt_;
}

std::string LauncherProcess::output() const {
  std::ifstream file(outputPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
