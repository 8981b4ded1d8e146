/*
 * Runs a child program and talks to it through pipes. A long-lived child gets its commands from
 * send, while a reader thread splits its output into lines that takeLines collects under a mutex.
 * Closing the child's input is the signal to end, after which quit waits for the process, then for
 * the thread. The one-shot run has no input pipe and no thread, and reads in the caller.
 */
#include "tools/demo-driver/AppProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace demo {

namespace {

// Starts `argv` with pipes on its standard input (when `input` is given) and output.
pid_t spawnWithPipes(std::vector<std::string> arguments, int* input, int& output) {
  int in[2] = {-1, -1};
  int out[2];
  // Close-on-exec keeps the original pipe ends out of the child, which keeps just the copies made
  // by dup2. Otherwise it would hold the write end of its own input and never see that input end.
  if ((input && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent lets go of the child's ends. While it held the output's write end, reading could
  // not come to an end.
  if (input) {
    ::close(in[0]);
    *input = in[1];
  }
  ::close(out[1]);
  output = out[0];
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives 128 plus its number, as shells do: signal 9 becomes 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

AppProcess::AppProcess(const std::string& program) {
  pid_ = spawnWithPipes({program, "run"}, &input_, output_);
  if (pid_ <= 0) return;
  reader_ = std::thread([this] {
    // A read can stop in mid-line, so the rest waits for the next one: "a\nb" delivers "a" and
    // keeps "b".
    std::string pending;
    char buffer[4096];
    ssize_t received;
    while ((received = ::read(output_, buffer, sizeof(buffer))) > 0) {
      pending.append(buffer, static_cast<std::size_t>(received));
      std::size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        std::lock_guard lock(mutex_);
        lines_.push_back(pending.substr(0, newline));
        pending.erase(0, newline + 1);
      }
    }
  });
}

AppProcess::~AppProcess() { quit(); }

void AppProcess::send(const std::string& commandLine) {
  if (input_ < 0) return;
  const std::string line = commandLine + "\n";
  [[maybe_unused]] ssize_t written = ::write(input_, line.data(), line.size());
}

int AppProcess::quit() {
  // A repeated call ends here, which lets the destructor follow an explicit quit.
  if (pid_ <= 0) return -1;
  ::close(input_);
  input_ = -1;
  int status = waitFor(pid_);
  pid_ = -1;
  // The thread must finish before the descriptor it reads from is closed.
  if (reader_.joinable()) reader_.join();
  ::close(output_);
  return status;
}

std::vector<std::string> AppProcess::takeLines() {
  std::lock_guard lock(mutex_);
  return std::exchange(lines_, {});
}

std::string AppProcess::runOnce(const std::string& program, const std::vector<std::string>& arguments, int& status) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int output = -1;
  pid_t pid = spawnWithPipes(argv, nullptr, output);
  std::string printed;
  char buffer[4096];
  ssize_t received;
  // Reads to the end before waiting: a child blocked on a full pipe would never exit.
  while (output >= 0 && (received = ::read(output, buffer, sizeof(buffer))) > 0) {
    printed.append(buffer, static_cast<std::size_t>(received));
  }
  if (output >= 0) ::close(output);
  status = pid > 0 ? waitFor(pid) : -1;
  while (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

}  // namespace demo
