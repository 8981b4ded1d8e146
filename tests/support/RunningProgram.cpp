/*
 * Spawns a program with two pipes and uses them as a handshake: one byte on its output says that
 * it runs, and end of file on its input tells it to leave. Only the input's write end is kept for
 * the life of the object. Both stop() and the destructor finish by reaping the child, so its pid
 * no longer names a process afterwards. The bundle installer supplies a fixture program that can
 * be started this way.
 */
#include "tests/support/RunningProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/PropertyList.h"

extern char** environ;

namespace testsupport {

RunningProgram::RunningProgram(const std::string& hostPath) {
  int input[2], output[2];
  // Close-on-exec keeps the child from inheriting the write end of its own input, which would hide
  // the end of file that stop() relies on.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make pipes: " << std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::string program = hostPath;
  char* argv[] = {program.data(), nullptr};
  int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  // With this copy closed, a child that exits early makes the read below return 0 instead of
  // blocking.
  close(output[1]);
  input_ = input[1];
  char ready = 0;
  bool said = spawned == 0 && read(output[0], &ready, 1) == 1;
  close(output[0]);
  // After a failed spawn the pid is unspecified, and it must not reach kill or waitpid.
  if (spawned != 0) pid_ = -1;
  if (!said) {
    ADD_FAILURE() << "the program did not start: " << hostPath;
    stop();
  }
}

RunningProgram::~RunningProgram() {
  // Killing first means the wait in stop() cannot hang on a program that ignores the end of its
  // input.
  if (pid_ > 0) kill(pid_, SIGKILL);
  stop();
}

std::string RunningProgram::built(const std::string& relativePath) {
  const char* buildDir = std::getenv("QV_BUILD_DIR");
  if (!buildDir) {
    ADD_FAILURE() << "QV_BUILD_DIR is not set (run the tests through ctest)";
    return relativePath;
  }
  return std::string(buildDir) + "/" + relativePath;
}

// Can be called again: both members return to -1, which turns a second call into a no-op.
void RunningProgram::stop() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (pid_ <= 0) return;
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string installBundledApplication(const TemporaryRoot& root, const std::string& macPath,
                                      const std::string& bundleIdentifier) {
  // The stem names the executable too: "/Applications/Foo.app" gives "Foo", installed at
  // Contents/MacOS/Foo.
  const std::string name = std::filesystem::path(macPath).stem().string();
  platform::Value::Dict info{{"CFBundleIdentifier", platform::Value(bundleIdentifier)},
                             {"CFBundleExecutable", platform::Value(name)}};
  std::filesystem::create_directories(root.host(macPath + "/Contents/MacOS"));
  if (!platform::PropertyList::writeFile(root.host(macPath + "/Contents/Info.plist"), platform::Value(info),
                                         platform::PropertyList::Format::XML))
    ADD_FAILURE() << "cannot write the Info.plist of " << macPath;
  const std::string program = root.host(macPath + "/Contents/MacOS/" + name);
  std::error_code failure;
  std::filesystem::copy_file(RunningProgram::built("tests/fixtures/BundledProcess/BundledProcess"), program,
                             std::filesystem::copy_options::overwrite_existing, failure);
  if (failure) ADD_FAILURE() << "cannot copy the fixture program: " << failure.message();
  return program;
}

}  // namespace testsupport
