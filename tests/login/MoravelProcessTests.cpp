// The launcher as the system starts it: a process of its own, with an xdg-open of the test's own
// first (and alone) on PATH in place of the desktop's URL handling.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

#include "tests/login/LauncherProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using namespace std::chrono_literals;

class Moravel : public ::testing::Test {
 protected:
  // `timeScale`: how much faster than real time the launcher's clock runs.
  LauncherProcess launch(int timeScale) {
    return LauncherProcess({"PATH=" + bin, "QV_PLATFORM_ROOT=" + root.hostPath(),
                            "QV_PLATFORM_TIME_SCALE=" + std::to_string(timeScale)},
                           root.hostPath() + "/launcher.out");
  }
  void installXdgOpen(int exitStatus) {
    testsupport::writeFakeCommand(bin + "/xdg-open", testsupport::recordingXdgOpen(record, exitStatus));
  }
  std::vector<std::string> opened() const { return testsupport::readLines(record); }

  testsupport::TemporaryRoot root;
  const std::string bin = root.hostPath() + "/bin";
  const std::string record = root.hostPath() + "/opened";
};

bool exitedNormally(std::optional<int> status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

TEST_F(Moravel, OpensTheMainApplicationOnceAndExitsNormallyAboutTenSecondsLater) {
  installXdgOpen(0);
  LauncherProcess launcher = launch(10);  // ten simulated seconds in one real second
  ASSERT_TRUE(launcher.started());
  auto status = launcher.waitForExit(60s);
  EXPECT_TRUE(exitedNormally(status)) << status.value_or(-1);
  EXPECT_GE(launcher.lifetime(), 1s);
  EXPECT_LT(launcher.lifetime(), 4s);
  EXPECT_EQ(opened(), std::vector<std::string>{"voltmere://"});
  EXPECT_EQ(launcher.output(), "");
}

TEST_F(Moravel, WithoutAHandlerItSaysNothingAndStillExitsAfterTenSeconds) {
  struct Case {
    const char* what;
    bool xdgOpen;
  };
  for (const Case& c : {Case{"xdg-open finds no handler", true}, Case{"no xdg-open at all", false}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(bin + "/xdg-open");
    std::filesystem::remove(record);
    if (c.xdgOpen) installXdgOpen(4);
    LauncherProcess launcher = launch(10);  // ten simulated seconds in one real second
    ASSERT_TRUE(launcher.started());
    auto status = launcher.waitForExit(60s);
    EXPECT_TRUE(exitedNormally(status)) << status.value_or(-1);
    EXPECT_GE(launcher.lifetime(), 1s);
    EXPECT_EQ(opened().size(), c.xdgOpen ? 1u : 0u);
    EXPECT_EQ(launcher.output(), "");
  }
}

TEST_F(Moravel, ATerminationFromElsewhereEndsItAtOnceAndNothingFollows) {
  installXdgOpen(0);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(record);
    LauncherProcess launcher = launch(1);
    ASSERT_TRUE(launcher.started());
    // Once it has opened the URL, launching has finished and the quit is ten seconds away.
    ASSERT_TRUE(testsupport::eventually([&] { return !opened().empty(); }, 30s));
    launcher.sendSignal(signal);
    auto status = launcher.waitForExit(30s);
    EXPECT_TRUE(exitedNormally(status)) << status.value_or(-1);
    EXPECT_LT(launcher.lifetime(), 10s);
    EXPECT_EQ(opened(), std::vector<std::string>{"voltmere://"});
    EXPECT_EQ(launcher.output(), "");
  }
}

}  // namespace
