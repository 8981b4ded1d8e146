/*
 * Starts another instance of an application or ends the current one, and reports a failed start as
 * text. Both entry points first look at one mutex-guarded record shared by the whole process:
 * while a Recorder is active they only note the call there and return. Otherwise a launch goes
 * through the open tool when OpenTool says it is the Mac's own, and through a double fork of the
 * bundle's executable when it is not.
 */
#include "platform/appkit/ApplicationLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/OpenTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Root.h"

namespace platform {

namespace {

struct Recording {
  std::mutex mutex;
  bool active = false;
  std::optional<std::string> failure;
  std::vector<std::string> launched;
  int terminations = 0;
};

// Allocated once and never freed, so it stays usable while static objects are destroyed at exit.
Recording& recording() {
  static auto* current = new Recording();
  return *current;
}

// Detached: the new instance is the child of a child that ends at once, so nobody waits for it.
std::optional<std::string> spawnDetached(const std::string& hostExecutable) {
  // Built before the fork, because the child of a multithreaded process must not allocate memory.
  std::vector<char*> argv = {const_cast<char*>(hostExecutable.c_str()), nullptr};
  int report[2];
  // Close-on-exec makes a successful execv close the last write end, which the parent sees as end
  // of file; a failed execv writes its errno instead.
  if (pipe2(report, O_CLOEXEC) != 0) return std::string(std::strerror(errno));
  pid_t child = fork();
  if (child < 0) return std::string(std::strerror(errno));
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execv(argv[0], argv.data());
      int error = errno;
      [[maybe_unused]] auto ignored = write(report[1], &error, sizeof error);
    }
    // Ends the child without running the exit handlers or flushing the stdio buffers it copied
    // from the parent.
    _exit(0);
  }
  // The parent's own write end has to be closed before the read below, which would otherwise never
  // reach end of file.
  close(report[1]);
  waitpid(child, nullptr, 0);
  int error = 0;
  bool failed = read(report[0], &error, sizeof error) == sizeof error;  // EOF: exec went through
  close(report[0]);
  if (failed) return std::string(std::strerror(error));
  return std::nullopt;
}

// As on a Mac: the tool starts the new instance and ends; its message says why it could not.
std::optional<std::string> openWithTheOpenTool(const std::string& bundlePath) {
  Process open(OpenTool::executablePath(), {"-n", bundlePath}, Process::OutputPipes::Shared);
  if (!open.run()) return open.launchError();
  if (open.terminationReason() == Process::TerminationReason::Exit && open.terminationStatus() == 0)
    return std::nullopt;
  // The tool's own words are preferred; the status text below covers a tool that failed silently.
  if (!open.standardOutput().empty()) return open.standardOutput();
  return "open ended with " + std::string(description(open.terminationReason())) + " " +
         std::to_string(open.terminationStatus());
}

}  // namespace

std::optional<std::string> ApplicationLauncher::openNewInstance(const std::string& bundlePath) {
  {
    auto& current = recording();
    std::lock_guard lock(current.mutex);
    if (current.active) {
      // A given failure returns before the push, so launchedBundles lists only the starts that
      // were answered as successful.
      if (current.failure) return current.failure;
      current.launched.push_back(bundlePath);
      return std::nullopt;
    }
  }
  if (OpenTool::isTheMacsOwn()) return openWithTheOpenTool(bundlePath);
  auto bundle = Bundle::atPath(bundlePath);
  if (!bundle) return "The file " + bundlePath + " does not exist.";
  if (!bundle->executablePath()) return "The application " + bundlePath + " has no executable.";
  // The bundle names its executable by macOS path, while execv needs the host path that Root::map
  // gives.
  return spawnDetached(Root::map(*bundle->executablePath()));
}

void ApplicationLauncher::terminateApplication() {
  {
    auto& current = recording();
    std::lock_guard lock(current.mutex);
    if (current.active) {
      ++current.terminations;
      return;
    }
  }
  // Through the normal termination path, so that the delegate hears of it; a process
  // without an application object simply ends.
  if (auto application = NSApp()) {
    application->terminate(nullptr);
    return;
  }
  std::exit(0);
}

// Recorders share the one record: constructing one clears the earlier counts and destroying one
// ends the recording, so their lifetimes must not overlap.
ApplicationLauncher::Recorder::Recorder(std::optional<std::string> failure) {
  auto& current = recording();
  std::lock_guard lock(current.mutex);
  current.launched.clear();
  current.terminations = 0;
  current.active = true;
  current.failure = std::move(failure);
}

ApplicationLauncher::Recorder::~Recorder() {
  auto& current = recording();
  std::lock_guard lock(current.mutex);
  current.active = false;
  current.failure.reset();
  current.launched.clear();
  current.terminations = 0;
}

std::vector<std::string> ApplicationLauncher::Recorder::launchedBundles() const {
  auto& current = recording();
  std::lock_guard lock(current.mutex);
  return current.launched;
}

int ApplicationLauncher::Recorder::terminations() const {
  auto& current = recording();
  std::lock_guard lock(current.mutex);
  return current.terminations;
}

}  // namespace platform
