#pragma once
// A program of the build run as a real child process of a test (powersim, the helper, the stand-in
// main application), with variables added to its environment and its standard output collected.
// A child still running when this goes is killed and reaped.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // `arguments` starts with the host path of the program; `environment` holds "NAME=value" entries
  // that are added to (or replace those of) the test's own. With `pipeInput` its standard input is a
  // pipe that closeInput() ends; otherwise it reads nothing.
  ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment, bool pipeInput = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  void signal(int number) const;
  // Writes a line to its standard input (a pipe, see above).
  void send(const std::string& line);
  void closeInput();
  // Its exit status (128 + the signal when a signal ended it) once it ended within `timeout`.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // Whether it has not ended (and been reaped) yet.
  bool isRunning();
  // What it has printed so far.
  std::string output();

  // Runs it to its end (killed after `timeout`); what it printed, and its exit status.
  struct Finished {
    std::string output;
    std::optional<int> status;
  };
  static Finished run(std::vector<std::string> arguments, std::vector<std::string> environment,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> status_;
  std::thread reader_;
  std::mutex mutex_;
  std::string printed_;
};

}  // namespace testsupport
