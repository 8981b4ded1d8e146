#pragma once
// The built launcher running as a process of its own, with an environment the test chooses and
// both output streams caught in a file. Ended with SIGKILL if the test lets go of it early.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class LauncherProcess {
 public:
  // `environment`: "NAME=value" texts, the whole environment of the launcher.
  LauncherProcess(std::vector<std::string> environment, std::string outputPath);
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void sendSignal(int signal) const;
  // The wait status once it has ended, or none if `timeout` passes first.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // From the start to the end (or to now, while it runs).
  std::chrono::steady_clock::duration lifetime() const;
  std::string output() const;

 private:
  std::string outputPath_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::chrono::steady_clock::time_point startedAt_;
  std::optional<std::chrono::steady_clock::time_point> endedAt_;
};
