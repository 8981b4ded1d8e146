/*
 * Spawns a program with its standard output on a pipe, which a reader thread drains into a string
 * guarded by a mutex. The constructor sets up pipes, process and thread, waitForExit() polls and
 * reaps the process, and output() copies what has arrived so far. The reader ends only when every
 * write end of the output pipe is closed, so joining it also waits for descendants that kept that
 * pipe.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& added) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    // Names are compared up to the first '=', so an added "PATH=/x" drops an inherited
    // "PATH=/usr/bin" and is appended below.
    for (const auto& addition : added) replaced = replaced || addition.substr(0, addition.find('=')) == name;
    if (!replaced) merged.push_back(variable);
  }
  merged.insert(merged.end(), added.begin(), added.end());
  return merged;
}

// The pointers refer into `texts`, which must stay alive and unchanged until the spawn; the null
// ends the list as exec requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment, bool pipeInput) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // Close-on-exec keeps the test's pipe ends out of the child. Otherwise the child would hold a
  // write end of its own input and never see it end. The copies made by dup2 below stay open
  // across exec.
  if ((pipeInput && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipeInput) {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  auto variables = mergedEnvironment(environment);
  auto argv = pointers(arguments);
  auto envp = pointers(variables);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here even after a failed spawn: with no writer left, the reader
  // gets end of file at once and can be joined.
  if (pipeInput) {
    ::close(in[0]);
    input_ = in[1];
  }
  ::close(out[1]);
  output_ = out[0];
  reader_ = std::thread([this] {
    char buffer[4096];
    ssize_t received;
    while ((received = ::read(output_, buffer, sizeof(buffer))) > 0) {
      std::lock_guard lock(mutex_);
      printed_.append(buffer, static_cast<std::size_t>(received));
    }
  });
}

ChildProcess::~ChildProcess() {
  if (isRunning()) {
    signal(SIGKILL);
    waitForExit(std::chrono::seconds(10));
  }
  closeInput();
  // Joined before the descriptor is closed, because the reader is still using it.
  if (reader_.joinable()) reader_.join();
  if (output_ >= 0) ::close(output_);
}

void ChildProcess::signal(int number) const {
  if (pid_ > 0) ::kill(pid_, number);
}

void ChildProcess::send(const std::string& line) {
  const std::string text = line + "\n";
  if (input_ >= 0) [[maybe_unused]] ssize_t written = ::write(input_, text.data(), text.size());
}

void ChildProcess::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  // A process can be reaped only once, so its status is kept and later calls return it.
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (ended < 0 && errno != EINTR) return std::nullopt;
    // Checked after waitpid, so a timeout of 0 still looks once, which isRunning() relies on.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool ChildProcess::isRunning() { return pid_ > 0 && !waitForExit(std::chrono::milliseconds(0)); }

std::string ChildProcess::output() {
  std::lock_guard lock(mutex_);
  return printed_;
}

ChildProcess::Finished ChildProcess::run(std::vector<std::string> arguments, std::vector<std::string> environment,
                                         std::chrono::milliseconds timeout) {
  ChildProcess child(std::move(arguments), std::move(environment));
  Finished finished;
  finished.status = child.waitForExit(timeout);
  if (!finished.status) {
    child.signal(SIGKILL);
    // The result is dropped: after a timeout `status` stays empty, which tells it apart from a
    // program that ended by itself.
    child.waitForExit(std::chrono::seconds(10));
  }
  // The process may be gone while its last output is still in the pipe; joining first makes the
  // text complete.
  if (child.reader_.joinable()) child.reader_.join();
  finished.output = child.output();
  return finished;
}

}  // namespace testsupport
