#include <gtest/gtest.h>

#include <filesystem>

#include "Sources/QVKit/Opening.h"
#include "Sources/QVKit/QVLog.h"
#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace {

class Opening : public ::testing::Test {
 protected:
  // The simulated Mac's /usr/bin/open, recording its arguments one per line.
  void useOpenTool(const std::string& body) const {
    // Arguments are appended, so a test that runs the tool more than once removes the record in
    // between. "$@" keeps an argument with spaces on one line; body then decides output and exit
    // status.
    testsupport::writeFakeCommand(root.host("/usr/bin/open"),
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n" + body);
  }

  // Declared before record, whose initializer asks it for a path; members are initialized in this
  // order.
  testsupport::TemporaryRoot root;
  const std::string record = root.host("/opened");
  platform::ScopedLogCapture capture;
  testsupport::ScopedLogSwitches logging;
};

TEST_F(Opening, OpenUrlHandsAFormedURLToTheWorkspace) {
  platform::NSWorkspace::Recorder workspace(true);
  struct Case {
    std::string text;
    bool opened;
  };
  const Case cases[] = {
      {"", false}, {"not a url", false}, {"https://example.com/a/b?q=1", true}, {"voltmere://", true}};
  for (const auto& c : cases) {
    capture.clear();
    EXPECT_EQ(QVKit::OpenUrl(c.text), c.opened) << c.text;
    // The line is logged for rejected text too, although only the two texts that form URLs reach
    // the workspace.
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Open url: " + c.text});
  }
  ASSERT_EQ(workspace.openedURLs().size(), 2u);
  EXPECT_EQ(workspace.openedURLs()[0].absoluteString(), "https://example.com/a/b?q=1");
}

TEST_F(Opening, OpenUrlOfAURLLogsItsPathAndAnswersWithTheWorkspace) {
  // The workspace answers false here, so both calls return false although both URLs were handed
  // over. This overload logs the path alone: host and query are absent, and a URL with only a
  // scheme leaves the text empty.
  platform::NSWorkspace::Recorder workspace(false);
  EXPECT_FALSE(QVKit::OpenUrl(*platform::URL::fromString("https://example.com/a/b?q=1")));
  EXPECT_FALSE(QVKit::OpenUrl(*platform::URL::fromString("voltmere://")));
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Open url: /a/b", "Open url: "}));
  EXPECT_EQ(workspace.openedURLs().size(), 2u);
}

TEST_F(Opening, OpenFilePathReportsTheToolsOutcome) {
  struct Case {
    std::string path;
    std::string tool;  // what the open tool does after recording its arguments
    bool opened;
    std::string argument;
    std::vector<std::string> logged;
  };
  // "-a Safari" is passed as "./-a Safari" so that the tool takes it for a path and not an option.
  // The tool's output is logged with its line break kept; a byte that is not UTF-8 (octal 377)
  // gives Unknown, and death by a signal counts as failure even without output.
  const Case cases[] = {
      {"/Users", "exit 0", true, "/Users", {}},
      {"/nope",
       "printf 'The file /nope does not exist.\\n' >&2; exit 1",
       false,
       "/nope",
       {"❌ OpenFilePath: /nope error: The file /nope does not exist.\n"}},
      {"-a Safari", "exit 0", true, "./-a Safari", {}},
      {"x", "printf 'partly ' ; printf 'said' >&2; exit 3", false, "x", {"❌ OpenFilePath: x error: partly said"}},
      // In the order the tool wrote, whichever stream it used.
      {"w", "printf 'first ' >&2; printf 'second'; printf ' third' >&2; exit 1", false, "w",
       {"❌ OpenFilePath: w error: first second third"}},
      {"y", "printf '\\377' >&2; exit 1", false, "y", {"❌ OpenFilePath: y error: Unknown"}},
      {"z", "kill -TERM $$", false, "z", {"❌ OpenFilePath: z error: "}},
  };
  for (const auto& c : cases) {
    capture.clear();
    std::remove(record.c_str());
    useOpenTool(c.tool);
    EXPECT_EQ(QVKit::OpenFilePath(c.path), c.opened) << c.path;
    EXPECT_EQ(testsupport::readLines(record), std::vector<std::string>{c.argument});
    EXPECT_EQ(capture.messages(), c.logged);
  }
}

TEST_F(Opening, OpenFilePathReadsAToolThatTalksMoreThanAPipeHolds) {
  // 300000 bytes exceed a pipe's usual capacity, so the tool blocks until someone reads. Waiting
  // for its exit before reading would hang both sides.
  useOpenTool("head -c 300000 /dev/zero | tr '\\0' m >&2; exit 1");
  EXPECT_FALSE(QVKit::OpenFilePath("/big"));
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0], "❌ OpenFilePath: /big error: " + std::string(300000, 'm'));
}

TEST_F(Opening, OpenFilePathWithoutAnOpenToolIsARunError) {
  // No open tool is written to the root and PATH names a folder without xdg-open, so nothing can
  // be started. "run error" marks that, unlike the plain "error" of a tool that ran and failed.
  testsupport::ScopedEnvironmentVariable path("PATH", root.host("/empty"));
  EXPECT_FALSE(QVKit::OpenFilePath("/Users"));
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"❌ OpenFilePath: /Users run error: No such file or directory: xdg-open"});
}

// xdg-open is the host's: it gets the host path of the folder under the simulated root.
TEST_F(Opening, OpenFilePathFallsBackToXdgOpenFromPath) {
  const std::string bin = root.host("/bin-on-path");
  testsupport::writeFakeCommand(bin + "/xdg-open", "printf '%s\\n' \"$1\" >> '" + record + "'\ntest -e \"$1\" || exit 2");
  testsupport::ScopedEnvironmentVariable path("PATH", bin);
  std::filesystem::create_directories(root.host("/Users/ann/Existing Folder"));
  EXPECT_TRUE(QVKit::OpenFilePath("/Users/ann/Existing Folder"));
  EXPECT_FALSE(QVKit::OpenFilePath("/Missing Folder"));
  EXPECT_EQ(testsupport::readLines(record),
            (std::vector<std::string>{root.host("/Users/ann/Existing Folder"), root.host("/Missing Folder")}));
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("❌ OpenFilePath: /Missing Folder error: ")) << capture.messages()[0];
}

TEST_F(Opening, RestartAppGoesThroughTheOpenToolWhereTheMacHasOne) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.example.test"}});
  std::vector<int> exits;
  auto previous = platform::NSApp();
  for (const char* tool : {"exit 0", "echo 'cannot open' >&2; exit 1"}) {
    SCOPED_TRACE(tool);
    std::remove(record.c_str());
    exits.clear();
    // The handler stores the status where a real exit would end the test process. It refers to
    // exits, so the earlier application is restored before that vector goes away.
    platform::NSApplication::replaceSharedForTesting(
        std::make_shared<platform::NSApplication>([&](int status) { exits.push_back(status); }));
    useOpenTool(tool);
    QVKit::RestartApp();  // the relaunch's outcome is not looked at
    // The -n option asks open for a new instance; without it the running one would merely be
    // activated.
    EXPECT_EQ(testsupport::readLines(record), (std::vector<std::string>{"-n", "/Applications/Test.app"}));
    EXPECT_EQ(exits, std::vector<int>{0});
  }
  platform::NSApplication::replaceSharedForTesting(previous);
}

TEST_F(Opening, RestartAppStartsANewInstanceThenTerminates) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.example.test"}});
  std::vector<int> exits;
  auto previous = platform::NSApplication::replaceSharedForTesting(
      std::make_shared<platform::NSApplication>([&](int status) { exits.push_back(status); }));
  {
    // This root has no open tool, so the relaunch goes to the launcher.
    platform::ApplicationLauncher::Recorder launcher;
    QVKit::RestartApp();
    EXPECT_EQ(launcher.launchedBundles(), std::vector<std::string>{"/Applications/Test.app"});
    EXPECT_EQ(exits, std::vector<int>{0});
  }
  {
    platform::ApplicationLauncher::Recorder failingLauncher("cannot start");
    exits.clear();
    platform::NSApplication::replaceSharedForTesting(
        std::make_shared<platform::NSApplication>([&](int status) { exits.push_back(status); }));
    QVKit::RestartApp();  // the relaunch's outcome is not looked at
    EXPECT_EQ(exits, std::vector<int>{0});
  }
  {
    platform::ApplicationLauncher::Recorder launcher;
    // Without a shared application the bundle is still launched, but nothing is terminated and no
    // application is created along the way.
    platform::NSApplication::replaceSharedForTesting(nullptr);
    exits.clear();
    QVKit::RestartApp();
    EXPECT_EQ(launcher.launchedBundles(), std::vector<std::string>{"/Applications/Test.app"});
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(platform::NSApp(), nullptr);
  }
  platform::NSApplication::replaceSharedForTesting(previous);
}

}  // namespace
