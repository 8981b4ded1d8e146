/*
 * Exercises finding, inspecting and launching other applications by bundle identifier, by name and
 * by path. Bundles are written as property lists under a temporary root, and most launch tests
 * hold a recorder that notes each request and gives the outcome the test chose. Much of what is
 * checked is when and where a completion arrives: before the call returns, on the main queue, or
 * on another thread. A system version written into the root switches to the behaviour of older
 * systems.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

#include "Sources/QVKit/Applications.h"
#include "platform/appkit/ApplicationRegistry.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using namespace std::chrono_literals;
using platform::Value;
using Kind = platform::NSWorkspace::LaunchRecorder::Kind;
using Request = platform::NSWorkspace::LaunchRecorder::Request;

const std::string identifier = "com.example.other";
// Copies below this Xcode build folder are the ones that the lookup has to pass over.
const std::string derivedData = "/Users/ann/Library/Developer/Xcode/DerivedData/Other-abc/Build/Products/Debug";

class OtherApplications : public ::testing::Test {
 protected:
  // The registry is shared by the whole process, so a registration left behind would show up in
  // the next test's lookups.
  ~OtherApplications() override { platform::ApplicationRegistry::shared().forgetRegisteredForTesting(); }

  // A copy of the application; `version` none leaves out "CFBundleShortVersionString".
  void install(const std::string& macPath, const std::optional<std::string>& version, Value::Dict more = {}) const {
    // emplace leaves an entry that is already there alone, so an identifier or version passed in
    // `more` wins over the ones added here.
    more.emplace("CFBundleIdentifier", identifier);
    if (version) more.emplace("CFBundleShortVersionString", *version);
    testsupport::writePropertyList(root, macPath + "/Contents/Info.plist", Value(std::move(more)));
  }
  void registerBuildProduct(const std::optional<std::string>& version) const {
    install(derivedData + "/Other.app", version);
    // The zero status is checked because tests that expect no application to be found would pass
    // just as well if the registration had failed.
    EXPECT_EQ(platform::LSRegisterURL(platform::URL::fileURLWithPath(derivedData + "/Other.app"), true), 0);
  }

  // Clears both the files and the registrations, so a following case finds no copy from the one
  // before it.
  void uninstallAll() const {
    std::filesystem::remove_all(root.host("/Applications"));
    std::filesystem::remove_all(root.host("/Users"));
    platform::ApplicationRegistry::shared().forgetRegisteredForTesting();
  }

  static std::string urlPath(const std::optional<platform::URL>& url) { return url ? url->path() : "none"; }

  testsupport::TemporaryRoot root;
};

TEST_F(OtherApplications, TheNewestCopyWinsAndOneInApplicationsFirst) {
  struct Copy {
    std::string path;
    std::optional<std::string> version;
  };
  struct Case {
    std::vector<Copy> copies;
    std::string found;
  };
  // Version parts compare as numbers: 2.10 beats 2.0, 10.0 beats 9.99, and 1.01 equals 1.1, so
  // there the first copy stays. A copy in /Applications wins over a newer one elsewhere, as 1.0
  // does over 2.0, and versions decide only among copies of the same standing. A copy without a
  // version ranks below 0.0.1.
  const Case cases[] = {
      {{{"/Users/ann/Applications/A.app", "2.0"}, {"/Users/ann/Applications/B.app", "2.10"}},
       "/Users/ann/Applications/B.app"},
      {{{"/Applications/Old.app", "1.0"}, {"/Users/ann/Applications/New.app", "2.0"}}, "/Applications/Old.app"},
      {{{"/Applications/Old.app", "1.0"}, {"/Applications/New.app", "1.9.1"}}, "/Applications/New.app"},
      {{{"/Users/ann/Applications/NoVersion.app", std::nullopt}, {"/Users/ann/Applications/Zero.app", "0.0.1"}},
       "/Users/ann/Applications/Zero.app"},
      {{{"/Users/ann/Applications/First.app", "3"}, {"/Users/bob/Applications/Second.app", "3"}},
       "/Users/ann/Applications/First.app"},  // equal versions keep the workspace's order
      {{{"/Users/ann/Applications/A.app", "1.01"}, {"/Users/bob/Applications/B.app", "1.1"}},
       "/Users/ann/Applications/A.app"},
      {{{"/Users/ann/Applications/A.app", "10.0"}, {"/Users/bob/Applications/B.app", "9.99"}},
       "/Users/ann/Applications/A.app"},
      {{}, "none"},
  };
  for (const auto& c : cases) {
    uninstallAll();
    for (const auto& copy : c.copies) install(copy.path, copy.version);
    EXPECT_EQ(urlPath(QVKit::AppUrl(identifier)), c.found) << c.found;
  }
}

TEST_F(OtherApplications, BuildProductsAreNeverTheInstalledApplication) {
  // The build product has the higher version, 9.0 against 1.0, so the later result shows that it
  // is left out and not merely outranked.
  registerBuildProduct("9.0");
  EXPECT_EQ(QVKit::AppUrl(identifier), std::nullopt);
  EXPECT_FALSE(QVKit::AppIsInstalled(identifier));
  install("/Users/ann/Applications/Other.app", "1.0");
  EXPECT_EQ(urlPath(QVKit::AppUrl(identifier)), "/Users/ann/Applications/Other.app");
  EXPECT_TRUE(QVKit::AppIsInstalled(identifier));
}

TEST_F(OtherApplications, BeforeMacOS12TheWorkspacesOneCopyCounts) {
  testsupport::useSystemVersion(root, "11.7");
  install("/Applications/Old.app", "1.0");
  install("/Users/ann/Applications/New.app", "2.0");
  EXPECT_EQ(urlPath(QVKit::AppUrl(identifier)), "/Applications/Old.app");
  // The build product rule holds for the single copy as well: lying in DerivedData, it gives no
  // application at all.
  uninstallAll();
  registerBuildProduct("1.0");
  EXPECT_EQ(QVKit::AppUrl(identifier), std::nullopt);
}

TEST_F(OtherApplications, InfoValuesAreTextOnly) {
  // The boolean is there to show that a value of another type is not turned into text; it reads as
  // if the key were missing.
  install("/Applications/Other.app", "2.3", {{"LSMinimumSystemVersion", "13.0"}, {"LSUIElement", true}});
  const auto url = platform::URL::fileURLWithPath("/Applications/Other.app");
  EXPECT_EQ(QVKit::AppInfoValue("LSMinimumSystemVersion", url), "13.0");
  EXPECT_EQ(QVKit::AppInfoValue("LSUIElement", url), std::nullopt);
  EXPECT_EQ(QVKit::AppInfoValue("Missing", url), std::nullopt);
  EXPECT_EQ(QVKit::AppInfoValue("LSMinimumSystemVersion", identifier), "13.0");
  EXPECT_EQ(QVKit::AppInfoValue("LSMinimumSystemVersion", std::string("com.example.none")), std::nullopt);
  EXPECT_EQ(QVKit::AppInfoValue("CFBundleIdentifier", platform::URL::fileURLWithPath("/Applications/None.app")),
            std::nullopt);
  // Writing a resource creates the bundle directory without an Info.plist. That gives no value,
  // just as a bundle that does not exist does.
  root.writeFile("/Applications/Bare.app/Contents/Resources/x", "");
  EXPECT_EQ(QVKit::AppInfoValue("CFBundleIdentifier", platform::URL::fileURLWithPath("/Applications/Bare.app")),
            std::nullopt);
  EXPECT_EQ(QVKit::AppVersion(identifier), "2.3");
  EXPECT_EQ(QVKit::AppVersion(url), "2.3");
}

// A real application process of its own bundle, for the tests that need one running.
class RunningOther : public OtherApplications {
 protected:
  // The process id keeps a program started by another test process at the same time from being
  // taken for this one.
  const std::string runningIdentifier = "com.example.running." + std::to_string(getpid());
  // Members are initialised in the order of their declaration, so this has to stay below the
  // identifier it uses. The root belongs to the base class and is ready before both.
  testsupport::RunningProgram program{
      testsupport::installBundledApplication(root, "/Applications/Probe.app", runningIdentifier)};
};

TEST_F(RunningOther, ARunningApplicationIsFoundAndNotLaunchedAgain) {
  ASSERT_TRUE(program.isRunning());
  EXPECT_TRUE(QVKit::AppIsRunning(runningIdentifier));
  // The recorder is here to prove a negative: its list has to be empty after both run calls.
  platform::NSWorkspace::LaunchRecorder recorder;

  std::vector<bool> completions;
  QVKit::RunAppWithBundleID(runningIdentifier, std::vector<std::string>{"-x"}, true,
                            [&](bool launched) { completions.push_back(launched); });
  EXPECT_EQ(completions, std::vector<bool>{true});  // before it returned

  // For an application that is already running, success is reported within the call, so the count
  // can be checked on the next line.
  int successes = 0;
  QVKit::RunAppWithName("Probe", 0, [&] { ++successes; });
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(recorder.requests().empty());

  // Once the process has ended the same query turns false, so its answer is not kept from the
  // first call.
  program.stop();
  EXPECT_FALSE(QVKit::AppIsRunning(runningIdentifier));
}

TEST_F(OtherApplications, RunAppWithNameLaunchesByNameAndWaitsTheDelay) {
  // Time moves only when the test advances it. With a delay of 1.5 seconds, 1499 ms leave the
  // success pending and one more millisecond delivers it.
  platform::ScopedManualDispatch dispatch;
  platform::NSWorkspace::LaunchRecorder recorder(true);
  int successes = 0;
  QVKit::RunAppWithName("Nowhere Running", 1.5, [&] { ++successes; });
  EXPECT_EQ(recorder.requests(), (std::vector<Request>{{Kind::launchApplication, "Nowhere Running", {}, 0}}));
  EXPECT_EQ(successes, 0);
  dispatch.advanceAndRun(1499ms);
  EXPECT_EQ(successes, 0);
  dispatch.advanceAndRun(1ms);
  EXPECT_EQ(successes, 1);

  // A delay that is not a number or is negative counts as none: the count goes from 1 to 2 without
  // any advance of time. The second call shows that an empty callback is accepted.
  QVKit::RunAppWithName("Nowhere Running", std::nan(""), [&] { ++successes; });
  QVKit::RunAppWithName("Nowhere Running", -1, nullptr);
  EXPECT_EQ(successes, 2);

  // The newer recorder answers while the first is still alive. A refused launch never calls the
  // success callback, which the ten further seconds confirm.
  platform::NSWorkspace::LaunchRecorder refusing(false);
  QVKit::RunAppWithName("Nowhere Running", 0, [&] { ++successes; });
  dispatch.advanceAndRun(10s);
  EXPECT_EQ(successes, 2);
}

TEST_F(OtherApplications, RunAppWithBundleIDOpensThePreferredCopyAndAnswersOnTheMainQueue) {
  platform::ScopedManualDispatch dispatch;
  registerBuildProduct("1.0");  // the workspace's preferred copy may well be a build product
  platform::NSWorkspace::LaunchRecorder recorder(true);
  std::optional<bool> answer;
  QVKit::RunAppWithBundleID(identifier, std::vector<std::string>{"--x", "y"}, false, [&](bool launched) {
    EXPECT_TRUE(platform::DispatchQueue::main()->isCurrent());
    answer = launched;
  });
  // Nothing has arrived when the call returns; the answer is delivered only as the main queue is
  // run below, with 20 seconds as the limit.
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_TRUE(platform::runMainQueueUntil([&] { return answer.has_value(); }, 20s));
  EXPECT_EQ(answer, true);
  // The first flag in the request is the activation the caller asked for, false here and true in
  // the next launch. The arguments are handed on in order, and a call without any is recorded with
  // an empty list.
  EXPECT_EQ(
      recorder.requests(),
      (std::vector<Request>{{Kind::openApplication, derivedData + "/Other.app", {false, {"--x", "y"}, false}, 0}}));

  platform::NSWorkspace::LaunchRecorder refusing(false);
  answer.reset();
  // The refusal comes back as false through the same completion, so a caller hears of both
  // outcomes.
  QVKit::RunAppWithBundleID(identifier, std::nullopt, true, [&](bool launched) { answer = launched; });
  EXPECT_TRUE(platform::runMainQueueUntil([&] { return answer.has_value(); }, 20s));
  EXPECT_EQ(answer, false);
  EXPECT_EQ(refusing.requests(),
            (std::vector<Request>{{Kind::openApplication, derivedData + "/Other.app", {true, {}, false}, 0}}));

  answer.reset();
  QVKit::RunAppWithBundleID("com.example.none", std::nullopt, true, [&](bool launched) { answer = launched; });
  EXPECT_EQ(answer, false);  // at once: nothing to open
}

TEST_F(OtherApplications, BeforeMacOS11TheLaunchOptionsCarryTheActivation) {
  // No copy is installed in this test: on this system the identifier itself goes into the request,
  // and the recorder alone decides the outcome.
  testsupport::useSystemVersion(root, "10.15.7");
  struct Case {
    bool activates;
    bool succeeds;
    platform::NSWorkspaceLaunchOptions options;
  };
  const Case cases[] = {{true, true, platform::NSWorkspaceLaunchDefault},
                        {false, false, platform::NSWorkspaceLaunchWithoutActivation}};
  for (const auto& c : cases) {
    platform::NSWorkspace::LaunchRecorder recorder(c.succeeds);
    std::optional<bool> answer;
    // The argument does not reach the request, whose expected list is empty. The answer is there
    // as soon as the call returns, without the main queue being run.
    QVKit::RunAppWithBundleID(identifier, std::vector<std::string>{"not passed"}, c.activates,
                              [&](bool launched) { answer = launched; });
    EXPECT_EQ(answer, c.succeeds);
    EXPECT_EQ(recorder.requests(),
              (std::vector<Request>{{Kind::launchAppWithBundleIdentifier, identifier, {}, c.options}}));
  }
}

TEST_F(OtherApplications, RunAppAtPathAnswersOnTheWorkspacesQueue) {
  platform::NSWorkspace::LaunchRecorder recorder(true);
  // A promise takes one value only, so a second completion would throw instead of passing
  // unnoticed. The thread id is stored with the result to be compared after the wait.
  std::promise<std::pair<bool, std::thread::id>> reported;
  QVKit::RunAppAtPath("/Applications/Other.app", [&](bool launched) {
    reported.set_value({launched, std::this_thread::get_id()});
  });
  auto future = reported.get_future();
  // This wait blocks the calling thread without running the main queue, so the completion must not
  // depend on that queue.
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  auto [launched, thread] = future.get();
  EXPECT_TRUE(launched);
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_EQ(recorder.requests(), (std::vector<Request>{{Kind::openApplication, "/Applications/Other.app", {}, 0}}));
}

TEST_F(OtherApplications, RunAppAtPathStartsTheApplication) {
  // With no recorder in this test the launch is real. The executable is a small script that leaves
  // one line in this file as proof that it ran.
  const std::string record = root.host("/started");
  testsupport::writePropertyList(
      root, "/Applications/Starter.app/Contents/Info.plist",
      Value(Value::Dict{{"CFBundleIdentifier", "com.example.starter"}, {"CFBundleExecutable", "Starter"}}));
  testsupport::writeFakeCommand(root.host("/Applications/Starter.app/Contents/MacOS/Starter"),
                                "echo started > '" + record + "'\n");
  std::promise<bool> reported;
  QVKit::RunAppAtPath("/Applications/Starter.app", [&](bool launched) { reported.set_value(launched); });
  auto future = reported.get_future();
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(future.get());
  // The completion tells of the launch and not of the script's progress, so the file may still be
  // missing or empty and is polled.
  EXPECT_TRUE(testsupport::eventually(
      [&] { return testsupport::readLines(record) == std::vector<std::string>{"started"}; }, 20s));

  // The first promise is used up, so the second launch needs its own. A path without a bundle must
  // still be answered, with false; otherwise the wait would run out.
  std::promise<bool> missing;
  QVKit::RunAppAtPath("/Applications/Missing.app", [&](bool launched) { missing.set_value(launched); });
  auto missingFuture = missing.get_future();
  ASSERT_EQ(missingFuture.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(missingFuture.get());
}

}  // namespace
