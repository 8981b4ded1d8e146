/*
 * Checks how applications are found, started and reported through NSWorkspace, on a temporary Mac
 * file tree instead of the machine's own. The fixture writes bundles under that root, and a
 * started script leaves its arguments in a record file, which the test polls because the script
 * runs in another process. Opening answers through a callback, which a helper turns into a plain
 * return value with a time limit. The application registry is shared by the whole process, so the
 * fixture clears it after a test. The last test replaces real launching with a recorder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/appkit/ApplicationRegistry.h"
#include "platform/appkit/NSWorkspace.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Kind = NSWorkspace::LaunchRecorder::Kind;

// What the open callback delivered. Both fields stay empty when the callback did not come in time.
struct Opened {
  NSRunningApplication::Ref application;
  std::optional<std::string> error;
};

class Workspace : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so registrations are dropped while the root
  // they point into still exists.
  ~Workspace() override { ApplicationRegistry::shared().forgetRegisteredForTesting(); }

  // An application bundle; with a script, its executable runs that shell text.
  void writeApp(const std::string& macPath, Value::Dict info,
                const std::optional<std::string>& script = std::nullopt) const {
    // The bundle's name without ".app". For "/Applications/Zed.app" the last slash is at 13 and
    // the size is 21, so 21 - 13 - 5 = 3 characters from position 14 give "Zed". The 5 covers the
    // slash and the suffix, so macPath has to end in ".app".
    const std::string name = macPath.substr(macPath.rfind('/') + 1, macPath.size() - macPath.rfind('/') - 5);
    // Without a script no executable is named here, which the test of bundles that cannot run
    // relies on.
    if (script) info.emplace("CFBundleExecutable", name);
    testsupport::writePropertyList(root, macPath + "/Contents/Info.plist", Value(info));
    if (script) testsupport::writeFakeCommand(root.host(macPath + "/Contents/MacOS/" + name), *script);
  }

  // A script application that writes its arguments, then the root it was told, to `record`.
  void writeRecordingApp(const std::string& macPath, const std::string& identifier) const {
    // The lines gather in a ".part" file that is renamed at the end, so a reader polling `record`
    // finds either no file or the finished one. The rename also takes the ".part" file away, so a
    // second launch starts a new one. The root is written last, so even a launch without arguments
    // leaves a line to wait for.
    writeApp(macPath, {{"CFBundleIdentifier", identifier}, {"CFBundleName", "Recorder"}},
             "for a in \"$@\"; do echo \"$a\" >> '" + record + ".part'; done\necho \"$QV_PLATFORM_ROOT\" >> '" +
                 record + ".part'\n/bin/mv '" + record + ".part' '" + record + "'\n");
  }

  static Opened open(const std::string& path, const NSWorkspaceOpenConfiguration& configuration = {}) {
    // Shared with the callback, so that a call arriving after the timeout below still finds a live
    // promise.
    auto promise = std::make_shared<std::promise<Opened>>();
    NSWorkspace::shared().openApplicationAtURL(
        URL::fileURLWithPath(path), configuration,
        [promise](NSRunningApplication::Ref application, std::optional<std::string> error) {
          promise->set_value(Opened{std::move(application), std::move(error)});
        });
    auto future = promise->get_future();
    if (future.wait_for(20s) != std::future_status::ready) {
      // ASSERT macros need a function returning void, so the failure is only noted here and the
      // caller gets an empty result to check.
      ADD_FAILURE() << "the workspace never reported";
      return {};
    }
    return future.get();
  }

  // Polls for up to 20 seconds, since a launch returns before the script has written. After a
  // timeout the list is empty, so the caller's comparison fails as well.
  std::vector<std::string> recorded() const {
    EXPECT_TRUE(testsupport::eventually([&] { return !testsupport::readLines(record).empty(); }, 20s));
    return testsupport::readLines(record);
  }

  // Each test's own identifier, so that tests running side by side never see each other's process.
  static std::string unique(const std::string& name) {
    return "com.example.workspace." + name + "." + std::to_string(getpid());
  }

  testsupport::TemporaryRoot root;
  // Initialised from `root`, so it has to stay declared after it.
  const std::string record = root.host("/launched");
};

TEST_F(Workspace, TheRegistryHoldsTheApplicationsFoldersAndWhatWasRegistered) {
  writeApp("/Applications/Zed.app", {{"CFBundleIdentifier", "z"}});
  writeApp("/Applications/Utilities/Tool.app", {{"CFBundleIdentifier", "t"}});
  // A bundle nested inside another bundle is left out of the expected list, unlike Tool.app, which
  // lies in a plain subfolder.
  writeApp("/Applications/Zed.app/Contents/Library/Helper.app", {{"CFBundleIdentifier", "h"}});
  writeApp("/System/Applications/Mail.app", {{"CFBundleIdentifier", "m"}});
  writeApp("/Users/ann/Applications/Mine.app", {{"CFBundleIdentifier", "a"}});
  writeApp("/Users/ann/Library/Developer/Xcode/DerivedData/P/Build/Products/Debug/Built.app",
           {{"CFBundleIdentifier", "b"}});
  root.writeFile("/Users/ann/Documents/NotAnApp/readme", "x");

  // This bundle lies outside the Applications folders, so its place in the list comes from the
  // registration alone.
  const std::string built = "/Users/ann/Library/Developer/Xcode/DerivedData/P/Build/Products/Debug/Built.app";
  EXPECT_EQ(LSRegisterURL(URL::fileURLWithPath(built), true), 0);
  EXPECT_EQ(LSRegisterURL(URL::fileURLWithPath("/Users/ann/Documents/NotAnApp"), true), kLSApplicationNotFoundErr);
  EXPECT_EQ(LSRegisterURL(URL::fileURLWithPath("/Applications/Zed.app"), true), 0);  // listed once all the same
  EXPECT_EQ(ApplicationRegistry::shared().applications(),
            (std::vector<std::string>{"/Applications/Utilities/Tool.app", "/Applications/Zed.app",
                                      "/System/Applications/Mail.app", "/Users/ann/Applications/Mine.app", built}));
}

TEST_F(Workspace, ApplicationURLsByIdentifier) {
  writeApp("/Applications/One.app", {{"CFBundleIdentifier", "com.example.same"}});
  writeApp("/Users/ann/Applications/Two.app", {{"CFBundleIdentifier", "com.example.same"}});
  writeApp("/Applications/Other.app", {{"CFBundleIdentifier", "com.example.other"}});
  writeApp("/Applications/NoIdentifier.app", {{"CFBundleName", "x"}});
  auto& workspace = NSWorkspace::shared();
  auto urls = workspace.URLsForApplicationsWithBundleIdentifier("com.example.same");
  // Two bundles share the identifier. The one in /Applications has to come first, because the
  // single-result lookup below must return the same one.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].path(), "/Applications/One.app");
  EXPECT_EQ(urls[1].path(), "/Users/ann/Applications/Two.app");
  EXPECT_EQ(workspace.URLForApplicationWithBundleIdentifier("com.example.same"), urls[0]);
  // An empty identifier must not match NoIdentifier.app, whose plist has none.
  EXPECT_TRUE(workspace.URLsForApplicationsWithBundleIdentifier("").empty());
  EXPECT_EQ(workspace.URLForApplicationWithBundleIdentifier("com.example.missing"), std::nullopt);
}

TEST_F(Workspace, OpeningStartsTheExecutableWithTheArgumentsOnTheSimulatedMac) {
  const std::string identifier = unique("recorder");
  writeRecordingApp("/Applications/Recorder.app", identifier);
  NSWorkspaceOpenConfiguration configuration;
  // The blank and the shell syntax show whether arguments are passed as they are: splitting or
  // expanding them would change the recorded lines.
  configuration.arguments = {"--flag", "two words", "$(not a shell)"};
  auto opened = open("/Applications/Recorder.app", configuration);
  ASSERT_TRUE(opened.application) << opened.error.value_or("");
  EXPECT_FALSE(opened.error);
  EXPECT_GT(opened.application->processIdentifier(), 0);
  // The process has to be a new one and not the test itself.
  EXPECT_NE(opened.application->processIdentifier(), getpid());
  EXPECT_EQ(opened.application->bundleIdentifier(), identifier);
  EXPECT_EQ(opened.application->bundlePath(), "/Applications/Recorder.app");
  EXPECT_EQ(opened.application->localizedName(), "Recorder");
  // The last line is QV_PLATFORM_ROOT as the script saw it, so the started program works on the
  // same tree as the test.
  EXPECT_EQ(recorded(), (std::vector<std::string>{"--flag", "two words", "$(not a shell)", root.hostPath()}));
}

TEST_F(Workspace, ABundleThatCannotRunIsAnError) {
  // Three ways to fail: no bundle at all, a bundle whose plist names no executable, and one that
  // names a file that is not there. All must give an error and no application.
  writeApp("/Applications/Empty.app", {{"CFBundleIdentifier", "e"}});
  writeApp("/Applications/Broken.app", {{"CFBundleIdentifier", "b"}, {"CFBundleExecutable", "Gone"}});
  for (const char* path : {"/Applications/Missing.app", "/Applications/Empty.app", "/Applications/Broken.app"}) {
    auto opened = open(path);
    EXPECT_FALSE(opened.application) << path;
    EXPECT_TRUE(opened.error) << path;
  }
}

TEST_F(Workspace, ARunningApplicationIsReportedNotStartedAgain) {
  const std::string identifier = unique("probe");
  const std::string executable = testsupport::installBundledApplication(root, "/Applications/Probe.app", identifier);
  // Started directly and not through the workspace, so the workspace has to discover the process
  // by itself.
  testsupport::RunningProgram program(executable);
  ASSERT_TRUE(program.isRunning());

  auto running = NSWorkspace::shared().runningApplications();
  auto probe = std::find_if(running.begin(), running.end(),
                            [&](const auto& app) { return app->processIdentifier() == program.pid(); });
  // Fatal, because the lines below dereference the iterator.
  ASSERT_NE(probe, running.end());
  EXPECT_EQ((*probe)->localizedName(), "Probe");
  EXPECT_EQ((*probe)->bundlePath(), "/Applications/Probe.app");

  auto opened = open("/Applications/Probe.app");
  ASSERT_TRUE(opened.application);
  // The same process number proves that opening returned the running instance and started no
  // second one.
  EXPECT_EQ(opened.application->processIdentifier(), program.pid());
  EXPECT_TRUE(NSWorkspace::shared().launchApplication("Probe"));
  EXPECT_TRUE(NSWorkspace::shared().launchAppWithBundleIdentifier(identifier, NSWorkspaceLaunchDefault));

  // Asking for a new instance overrides the reuse seen above, so the process number must differ.
  NSWorkspaceOpenConfiguration fresh;
  fresh.createsNewApplicationInstance = true;
  auto another = open("/Applications/Probe.app", fresh);
  ASSERT_TRUE(another.application);
  EXPECT_NE(another.application->processIdentifier(), program.pid());
  kill(another.application->processIdentifier(), SIGKILL);  // it ends by itself too: its input is /dev/null
}

TEST_F(Workspace, LaunchingByNameOrIdentifier) {
  const std::string identifier = unique("byname");
  writeRecordingApp("/Applications/Recorder.app", identifier);
  auto& workspace = NSWorkspace::shared();
  EXPECT_FALSE(workspace.launchApplication("Nothing"));
  EXPECT_FALSE(workspace.launchAppWithBundleIdentifier("com.example.nothing", NSWorkspaceLaunchDefault));
  // The name is accepted with its suffix here; the Probe test passes it without one.
  EXPECT_TRUE(workspace.launchApplication("Recorder.app"));
  EXPECT_EQ(recorded(), std::vector<std::string>{root.hostPath()});
  // Without this, recorded() would return at once with the first launch's file and prove nothing
  // about the second.
  std::remove(record.c_str());
  EXPECT_TRUE(workspace.launchAppWithBundleIdentifier(identifier, NSWorkspaceLaunchWithoutActivation));
  EXPECT_EQ(recorded(), std::vector<std::string>{root.hostPath()});
}

TEST_F(Workspace, TheLaunchRecorderKeepsWhatWasAsked) {
  // While the recorder lives, requests are noted and answered with success. No Safari bundle was
  // written under this root, yet opening still yields an application with the requested path.
  NSWorkspace::LaunchRecorder recorder(true);
  auto& workspace = NSWorkspace::shared();
  EXPECT_TRUE(workspace.launchApplication("Safari"));
  EXPECT_TRUE(workspace.launchAppWithBundleIdentifier("com.apple.Safari", NSWorkspaceLaunchWithoutActivation));
  NSWorkspaceOpenConfiguration configuration{false, {"-x"}, true};
  auto opened = open("/Applications/Safari.app", configuration);
  ASSERT_TRUE(opened.application);
  EXPECT_EQ(opened.application->bundlePath(), "/Applications/Safari.app");
  // Requests are kept in call order, with the launch options as the last field; the calls that
  // take none are recorded with 0.
  EXPECT_EQ(recorder.requests(),
            (std::vector<NSWorkspace::LaunchRecorder::Request>{
                {Kind::launchApplication, "Safari", {}, 0},
                {Kind::launchAppWithBundleIdentifier, "com.apple.Safari", {}, NSWorkspaceLaunchWithoutActivation},
                {Kind::openApplication, "/Applications/Safari.app", configuration, 0}}));
  // Created while the first recorder is still alive, and its refusal is the answer that counts
  // from here on.
  NSWorkspace::LaunchRecorder refusing(false);
  EXPECT_FALSE(workspace.launchApplication("Safari"));
  EXPECT_EQ(open("/Applications/Safari.app").error, "refused by the test");
}

}  // namespace
}  // namespace platform
