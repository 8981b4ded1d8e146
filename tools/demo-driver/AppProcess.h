#pragma once
// The stand-in main application, run as the demo's user would: "voltmere-app run" with its
// standard input as the demo's hands, its answers collected from its standard output.

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace demo {

class AppProcess {
 public:
  explicit AppProcess(const std::string& program);
  // Quits it (if still running) and waits for it.
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  bool isRunning() const { return pid_ > 0; }
  void send(const std::string& commandLine);
  // Ends its input, which quits it, and waits until it has exited; its exit status.
  int quit();
  // The lines it has printed since the last call.
  std::vector<std::string> takeLines();
  // Runs the program once with `arguments`, waits, and hands back what it printed.
  static std::string runOnce(const std::string& program, const std::vector<std::string>& arguments, int& status);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace demo
