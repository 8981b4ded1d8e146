#pragma once
// A real child process for one test: started with a pipe on its standard input and output, it runs
// until the test stops it by closing that input (or, at the end, by killing it). The program must
// write one byte once it runs and stay alive until its input ends, as tests/fixtures/BundledProcess
// does.

#include <sys/types.h>

#include <string>

#include "tests/support/TemporaryRoot.h"

namespace testsupport {

class RunningProgram {
 public:
  // Starts the program at the host path and waits until it has said it runs.
  explicit RunningProgram(const std::string& hostPath);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The host path of a program built in this build tree (QV_BUILD_DIR), e.g.
  // "tests/fixtures/BundledProcess/BundledProcess".
  static std::string built(const std::string& relativePath);

  bool isRunning() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Ends its input and waits until it has exited (and is no longer a process).
  void stop();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// Installs tests/fixtures/BundledProcess as the program of an ".app" at `macPath` under the root,
// with an Info.plist naming `bundleIdentifier`; returns the program's host path.
std::string installBundledApplication(const TemporaryRoot& root, const std::string& macPath,
                                      const std::string& bundleIdentifier);

}  // namespace testsupport
