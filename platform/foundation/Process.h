#pragma once
// Process: runs a child program to its end and collects what it printed, as Foundation's
// Process with a Pipe on standard output and another on standard error, or one Pipe set as both.
//
// Both pipes are close-on-exec, so a child started on another thread at the same moment never
// inherits them and cannot keep this call waiting. Standard input, the environment and the
// working directory are the caller's; a child of the simulated Mac is told the Mac's root
// (QV_PLATFORM_ROOT) so that it sees the same files, and finds the Mac's "/bin" and "/usr/bin"
// first on its PATH, so that a command line runs the Mac's programs where the root has them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class Process {
 public:
  enum class TerminationReason { Exit, UncaughtSignal };
  // Separate: a pipe for each stream. Shared: one pipe that both streams write into, so that
  // standardOutput() holds all the child printed in the order it wrote (standardError() stays
  // empty).
  enum class OutputPipes { Separate, Shared };

  // `executablePath` is a macOS path: a program placed under the simulated Mac's root stands in
  // for the Mac's own one (a test's launchctl); any other path names the host's program.
  Process(std::string executablePath, std::vector<std::string> arguments,
          OutputPipes outputPipes = OutputPipes::Separate);

  // Starts the child, reads its two streams at the same time until both have ended (a background
  // process that inherited them keeps them open), then waits for the child. False when the child
  // could not be started; launchError() says why. A Process runs once.
  bool run();

  // A bound on the run, asked every few milliseconds while the child runs (the caller measures it
  // on its own clock), also after the child has closed its output: once it answers true the child
  // is killed, with whatever it started in its process group, and the run ends without waiting for
  // anything else that still holds the output (what it held already is kept); run() then reports
  // the child ended by SIGKILL and timedOut() is true. Set before run().
  void setDeadline(std::function<bool()> hasPassed) { deadlinePassed_ = std::move(hasPassed); }
  bool timedOut() const { return timedOut_; }

  // The child's standard input: these bytes, then end of file (an unnamed file in memory, so a
  // child that reads nothing cannot stall the run). Without it the child shares the caller's.
  // Set before run().
  void setStandardInput(Bytes bytes) { standardInput_ = std::move(bytes); }

  const std::string& executablePath() const { return executablePath_; }
  const std::vector<std::string>& arguments() const { return arguments_; }

  const std::string& launchError() const { return launchError_; }
  // The exit status, or the number of the signal that ended the child.
  int terminationStatus() const { return terminationStatus_; }
  TerminationReason terminationReason() const { return terminationReason_; }
  // The raw bytes the child wrote.
  const std::string& standardOutput() const { return standardOutput_; }
  const std::string& standardError() const { return standardError_; }

 private:
  std::string executablePath_;
  std::vector<std::string> arguments_;
  OutputPipes outputPipes_;
  std::function<bool()> deadlinePassed_;
  bool timedOut_ = false;
  std::optional<Bytes> standardInput_;
  bool launched_ = false;
  std::string launchError_;
  int terminationStatus_ = 0;
  TerminationReason terminationReason_ = TerminationReason::Exit;
  std::string standardOutput_;
  std::string standardError_;
};

// "exit" or "uncaughtSignal".
const char* description(Process::TerminationReason reason);

}  // namespace platform
