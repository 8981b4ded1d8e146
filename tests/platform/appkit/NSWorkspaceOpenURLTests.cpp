/*
 * Checks how NSWorkspace hands URLs to the desktop's xdg-open and how it reveals files. The
 * fixture makes a temporary folder the whole PATH, so the only xdg-open to be found is the script
 * a test puts there, and that script records its arguments or fails with a chosen status. The last
 * test uses a recorder and starts nothing.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/appkit/NSWorkspace.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Puts one folder alone on PATH while it lives.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& folder) {
    // Copied before setenv, which may invalidate the pointer getenv returned. An empty optional
    // means PATH was not set, so the destructor removes it instead of setting an empty one.
    if (const char* current = std::getenv("PATH")) previous_ = current;
    ::setenv("PATH", folder.c_str(), 1);
  }
  ~ScopedPath() {
    if (previous_) {
      ::setenv("PATH", previous_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  // A copy would restore PATH a second time, possibly after someone else had changed it.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> previous_;
};

class OpenURL : public ::testing::Test {
 protected:
  testsupport::TemporaryRoot root;
  const std::string bin = root.hostPath() + "/bin";
  const std::string xdgOpen = bin + "/xdg-open";
  const std::string record = root.hostPath() + "/opened";
  // Declared last because it needs `bin`; it is also destroyed first, so PATH is restored before
  // the folder goes away.
  ScopedPath path{bin};
};

TEST_F(OpenURL, HandsTheURLToXdgOpenAsOneArgumentAndStaysSilent) {
  testsupport::writeFakeCommand(xdgOpen, testsupport::recordingXdgOpen(record));
  // Shell syntax that must arrive as text: no shell is involved.
  const std::string tricky = "voltmere://host/a;b$(exit%201)'q'?x=1&y=*#f";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(NSWorkspace::shared().openURL(*URL::fromString("voltmere://")));
  EXPECT_TRUE(NSWorkspace::shared().openURL(*URL::fromString(tricky)));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Read without polling, so this also relies on openURL returning only after a quick opener has
  // finished.
  EXPECT_EQ(testsupport::readLines(record), (std::vector<std::string>{"voltmere://", tricky}));
}

TEST_F(OpenURL, NoOpenerOrNoHandlerIsASilentFailure) {
  struct Case {
    const char* what;
    std::optional<int> exitStatus;  // none: no xdg-open on PATH
  };
  const Case cases[] = {{"no xdg-open", std::nullopt}, {"no handler", 4}, {"xdg-open fails", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the previous round's script; when there is none, as in the first round, remove
    // just returns false.
    std::filesystem::remove(xdgOpen);
    if (c.exitStatus) testsupport::writeFakeCommand(xdgOpen, testsupport::recordingXdgOpen(record, *c.exitStatus));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(NSWorkspace::shared().openURL(*URL::fromString("voltmere://")));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(OpenURL, AnOpenerStillBusyCountsAsHandedOverAndIsReapedWhenItEnds) {
  const std::string pidFile = root.hostPath() + "/xdg-open.pid";
  // exec keeps the process number, so the number written is that of the sleep which is killed
  // below. Paths are absolute because PATH holds only the test's folder.
  testsupport::writeFakeCommand(xdgOpen, "echo $$ > '" + pidFile + "'\nexec /bin/sleep 600");
  // With a 20 ms wait and a sleep of 600 seconds, the opener is sure to be still running when
  // openURL answers.
  NSWorkspace workspace(20ms);
  EXPECT_TRUE(workspace.openURL(*URL::fromString("voltmere://")));

  std::vector<std::string> pid;
  // openURL may return before the script has written its number.
  ASSERT_TRUE(testsupport::eventually([&] { return !(pid = testsupport::readLines(pidFile)).empty(); }, 20s));
  const pid_t opener = std::stoi(pid.front());
  ASSERT_EQ(::kill(opener, SIGKILL), 0);
  // A child nobody reaps stays a zombie, which kill() still finds.
  EXPECT_TRUE(testsupport::eventually([&] { return ::kill(opener, 0) != 0 && errno == ESRCH; }, 20s));
}

TEST_F(OpenURL, RevealingOpensEachFolderOnceUnderTheRoot) {
  testsupport::writeFakeCommand(xdgOpen, testsupport::recordingXdgOpen(record));
  NSWorkspace::shared().activateFileViewerSelectingURLs(
      {URL::fileURLWithPath("/Applications/Voltmere.app"), URL::fileURLWithPath("/Applications/Other.app"),
       *URL::fromString("voltmere://not-a-file"), URL::fileURLWithPath("/Users/Shared/notes.txt")});
  // The two files in /Applications give one folder, the URL that is not a file is skipped, and the
  // folders arrive as host paths in order of first appearance.
  EXPECT_EQ(testsupport::readLines(record),
            (std::vector<std::string>{root.hostPath() + "/Applications", root.hostPath() + "/Users/Shared"}));
}

TEST(Reveal, TheRecorderKeepsEachRequestInsteadOfOpening) {
  NSWorkspace::Recorder recorder;
  const std::vector<URL> selection{URL::fileURLWithPath("/Applications/Voltmere.app")};
  NSWorkspace::shared().activateFileViewerSelectingURLs(selection);
  // An empty selection is still recorded, as an empty list.
  NSWorkspace::shared().activateFileViewerSelectingURLs({});
  EXPECT_EQ(recorder.revealedURLs(), (std::vector<std::vector<URL>>{selection, {}}));
  EXPECT_TRUE(recorder.openedURLs().empty());
}

}  // namespace
}  // namespace platform
