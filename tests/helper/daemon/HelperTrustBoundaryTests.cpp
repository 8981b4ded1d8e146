// The helper attacked from the same machine with only what any local program has: its socket, the
// bus, exec, a preloaded library, and signed copies of programs made in the test.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <systemd/sd-bus.h>

#include <filesystem>

#include "tests/helper/daemon/HelperDaemonTesting.h"
#include "tests/support/RunningProgram.h"

namespace {

using namespace helpertesting;
using testsupport::RunningProgram;

class HelperTrustBoundaryTest : public HelperDaemonTest {
 protected:
  // The intruder at a macOS path, signed as the main application unless `signedAsApp` is false.
  std::string installIntruder(const std::string& macPath, bool signedAsApp) {
    const std::string path = root.host(macPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(RunningProgram::built("tests/helper/daemon/intruder/helper_intruder"), path,
                               std::filesystem::copy_options::overwrite_existing);
    if (signedAsApp) chain.sign(path, "com.Tolvane.Voltmere");
    return path;
  }

  ChildProcess::Finished runIntruder(std::vector<std::string> arguments) {
    return ChildProcess::run(std::move(arguments), mac.environment(), 30s);
  }

  bool helperIsInstalledAndRunning() {
    return mac.helper().isRunning() && std::filesystem::exists(root.host(SimulatedMac::helperPath));
  }

  const std::string socket = root.host(SimulatedMac::helperSocketPath);
  const std::string signedIntruder = installIntruder("/Applications/Signed/helper_intruder", true);
  const std::string unsignedIntruder = installIntruder("/Applications/Unsigned/helper_intruder", false);
};

TEST_F(HelperTrustBoundaryTest, ACallSentBeforeAdmissionIsNotServedThoughTheSenderExecsTheSignedProgram) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto finished = runIntruder({unsignedIntruder, "send-then-exec", socket, "uninstallWithReply:", signedIntruder, "hold"});
    // Refused at once, the intruder may find the socket closed before it could send.
    EXPECT_NE(finished.output, "answered\n") << attempt;
    ASSERT_TRUE(helperIsInstalledAndRunning()) << attempt;
  }
}

TEST_F(HelperTrustBoundaryTest, AnAdmittedPeerThatExecsIsNoLongerServed) {
  // Another program, or the signed one started afresh: neither is the program admitted.
  for (const auto& next : {unsignedIntruder, signedIntruder}) {
    auto finished = runIntruder({signedIntruder, "admitted-then-exec", socket, next, "send-on", "uninstallWithReply:"});
    EXPECT_EQ(finished.output, "ended\n") << next;
    ASSERT_TRUE(helperIsInstalledAndRunning()) << next;
  }
  // Without the exec the same call is served.
  EXPECT_EQ(runIntruder({signedIntruder, "admitted-send", socket, "startWithReply:"}).output, "answered\n");
}

TEST_F(HelperTrustBoundaryTest, TheSignedApplicationWithAPreloadedLibraryIsRefused) {
  auto environment = mac.environment();
  environment.push_back("LD_PRELOAD=" + RunningProgram::built("tests/helper/daemon/preload/libhelper_preload.so"));
  // A sanitizer runtime would otherwise insist on coming first.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  auto finished = ChildProcess::run({signedApp, "start"}, environment);
  EXPECT_EQ(finished.output, "refused\n");
  EXPECT_EQ(mac.key("CH0B"), released) << "the preloaded application started the control";
  EXPECT_EQ(mac.runApp(signedApp, {"start"}).output, "started\n");
}

TEST_F(HelperTrustBoundaryTest, AFIFOInPlaceOfASignatureBlocksNothing) {
  ASSERT_EQ(::mkfifo((unsignedIntruder + ".sig").c_str(), 0644), 0);
  EXPECT_EQ(runIntruder({unsignedIntruder, "admitted-send", socket, "startWithReply:"}).status, 1);
  EXPECT_EQ(mac.runApp(signedApp, {"start"}).output, "started\n");
}

TEST_F(HelperTrustBoundaryTest, AClientThatNeverReadsIsDroppedAndOthersAreStillServed) {
  EXPECT_EQ(runIntruder({signedIntruder, "flood", socket, "startWithReply:"}).output, "dropped\n");
  EXPECT_EQ(mac.runApp(signedApp, {"start"}).output, "started\n");
}

// Runs the program traced by this test process, as a debugger would; what it printed.
std::string runTraced(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return "no pipe";
  std::vector<char*> argv, envp;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  // Every stop is let go on at once, with the signal it stopped for (the exec's own trap aside).
  for (int status = 0; child > 0 && ::waitpid(child, &status, 0) == child && WIFSTOPPED(status);) {
    const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
  std::string printed;
  char buffer[256];
  for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, count);
  ::close(output[0]);
  return printed;
}

TEST_F(HelperTrustBoundaryTest, TheSignedApplicationUnderADebuggerIsRefused) {
  auto environment = mac.environment();
  for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
  EXPECT_EQ(runTraced({signedApp, "start"}, environment), "refused\n");
  EXPECT_EQ(mac.key("CH0B"), released) << "the traced application started the control";
}

// A signal on the workspace's path from a process that does not own the workspace's name.
void forgeWorkspaceSignal(const char* member) {
  sd_bus* bus = nullptr;
  ASSERT_GE(sd_bus_open_system(&bus), 0);
  EXPECT_GE(sd_bus_emit_signal(bus, "/qv/platform/Workspace", "qv.platform.Workspace", member, nullptr), 0);
  sd_bus_flush_close_unref(bus);
}

TEST_F(HelperTrustBoundaryTest, SleepCountsOnlyFromTheSystemsSender) {
  mac.writeSettings("state=true maxLimitLevel=80 sleepChargeStrategy=0");
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(released, 2s));
  forgeWorkspaceSignal("WillSleep");
  EXPECT_TRUE(stays(released, 1000ms)) << "a forged sleep stopped charging";
  mac.request({{"cmd", "event"}, {"name", "sleep"}});
  EXPECT_TRUE(chargingIs(held, 1000ms));
}

}  // namespace
