// Script calls and installation as the host application meets them, on a fresh simulated Mac:
// the application "com.example.scripted" with its script "greeter.scpt", the user ann, the Mac's
// own script tool built here, and the scripted user answering alerts and panels.

#include "Sources/QVAppleScript/QVAppleScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Sources/QVHud/QVHud.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/UIDriver.h"
#include "platform/applescript/NSUserAppleScriptTask.h"
#include "tests/support/AppleScriptStandInBundle.h"
#include "tests/support/CompiledScriptFile.h"
#include "tests/support/Eventually.h"
#include "tests/support/HudStandInBundle.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace QVAppleScript {
namespace {

using platform::NSAlert;
using platform::NSAppleEventDescriptor;
using platform::NSModalAnswer;
using platform::NSModalPresentationKind;
using platform::Value;
using testsupport::returning;

constexpr const char* appPath = "/Applications/Scripted.app";
// The last component must equal the CFBundleIdentifier given to the bundle in SetUp(), and the
// user must be the one added there.
constexpr const char* scriptsFolder = "/Users/ann/Library/Application Scripts/com.example.scripted";

// What one callback delivered. A call may end with neither reply nor error, so `done` is what
// tells a finished call from one that never came back.
struct Call {
  bool done = false;
  NSAppleEventDescriptor::Ref reply;
  platform::NSErrorRef error;
  bool onMainThread = false;
};

// One simulated Mac for the whole program, as the module finds its bundle once per process; each
// test starts without a scripts folder or a script tool.
class ScriptedMac : public ::testing::Environment {
 public:
  // The order matters: the root comes first because the resources are written below its host path
  // and the bundle is built on it. The user ann gets this process's own user id.
  void SetUp() override {
    root = std::make_unique<testsupport::TemporaryRoot>();
    root->addUser("ann", getuid());
    const std::string resources = root->hostPath() + appPath + "/Contents/Resources";
    EXPECT_TRUE(testsupport::writeHudStandInBundle(resources));
    EXPECT_TRUE(testsupport::writeAppleScriptStandInBundle(resources, QV_APPLESCRIPT_STRINGS));
    bundle = std::make_unique<testsupport::ScopedMainBundle>(
        *root, Value::Dict{{"CFBundleIdentifier", "com.example.scripted"}}, appPath);
  }
  // The bundle was built on the root, so it goes first.
  void TearDown() override {
    bundle.reset();
    root.reset();
  }
  static std::unique_ptr<testsupport::TemporaryRoot> root;
  static std::unique_ptr<testsupport::ScopedMainBundle> bundle;
};
std::unique_ptr<testsupport::TemporaryRoot> ScriptedMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> ScriptedMac::bundle;
// Registered while statics are initialised, so it is in place before the tests run. The framework
// owns the object and deletes it.
[[maybe_unused]] auto* const scriptedMac = ::testing::AddGlobalTestEnvironment(new ScriptedMac);

class AppleScriptTest : public ::testing::Test {
 protected:
  // Wipes what an earlier test left in the two folders, even a plain file put in place of the
  // scripts folder's parent, and writes the greeter afresh. Other files that a test adds to the
  // bundle's resources stay there for the tests that follow.
  AppleScriptTest() {
    for (const char* path : {"/Users/ann/Library/Application Scripts", "/usr/bin"})
      std::filesystem::remove_all(root_.host(path));
    // "{1}" stands for the first argument, so "greet" called with "Ann" replies "Hello Ann" and
    // "fail" called with "luck" reports "no luck".
    writeBundleScript("greeter.scpt", {{"greet", returning("Hello {1}")},
                                       {"run", returning("ran")},
                                       {"fail", Value::Dict{{"error", Value::Dict{{"number", 7}, {"message", "no {1}"}}}}},
                                       {"silent", Value::Dict{{"error", Value::Dict{{"number", 8}, {"message", ""}}}}}});
    window_ = platform::NSWindow::make(platform::CGRectMake(100, 100, 400, 300), platform::NSWindowStyleMaskTitled);
    window_->makeKeyAndOrderFront(nullptr);
  }

  // A failed assertion leaves only this helper; the constructor or test that called it goes on.
  void writeBundleScript(const std::string& name, const Value::Dict& handlers) {
    ASSERT_TRUE(testsupport::writeCompiledScript(root_.hostPath() + appPath + "/Contents/Resources/" + name, handlers));
  }
  // Puts the built tool where the task looks for it. A test that leaves this out has a Mac without
  // the tool.
  void installTool() {
    std::filesystem::create_directories(root_.host("/usr/bin"));
    std::filesystem::copy_file(testsupport::RunningProgram::built("tools/osascript/osascript"),
                               root_.host(platform::NSUserAppleScriptTask::toolPath));
  }
  // Installs by hand, without alert or panel. copy_file throws when the target exists, so this
  // works once per name in a test.
  void installCopy(const std::string& name) {
    std::filesystem::create_directories(root_.host(scriptsFolder));
    std::filesystem::copy_file(root_.hostPath() + appPath + "/Contents/Resources/" + name,
                               root_.host(std::string(scriptsFolder) + "/" + name));
  }
  bool installed(const std::string& name) const {
    return std::filesystem::exists(root_.host(std::string(scriptsFolder) + "/" + name));
  }

  // Calls the handler; `call` fills in on the main queue.
  void execute(const std::string& fileName, const std::optional<std::string>& funcName,
               const std::optional<Arguments>& arguments, Call& call) {
    // Taken on the calling thread, which the tests treat as the main one; the callback compares
    // its own thread with it.
    const auto mainThread = std::this_thread::get_id();
    QVAppleScript::executeScript(fileName, funcName, arguments,
                                 [&call, mainThread](NSAppleEventDescriptor::Ref reply, platform::NSErrorRef error) {
                                   call = {true, std::move(reply), std::move(error),
                                           std::this_thread::get_id() == mainThread};
                                 });
  }
  // Runs the main queue until the call has come back.
  bool settles(const Call& call) {
    // The callback arrives on the main queue, so each poll has to drain that queue; merely waiting
    // would never see it. The limit of 20 seconds leaves time for work that finishes elsewhere,
    // and false means that the limit passed.
    return testsupport::eventually(
        [&] {
          driver_.runUntilIdle();
          return call.done;
        },
        std::chrono::seconds(20));
  }
  // Collects the texts of the HUDs still visible, in the order of the application's windows.
  // Toasts are not cleared between calls, so a test that causes two sees both.
  std::vector<std::string> toasts() {
    std::vector<std::string> texts;
    for (const auto& window : driver_.application().windows())
      if (auto hud = std::dynamic_pointer_cast<QVHud::QVHud>(window); hud && hud->isVisible())
        texts.push_back(hud->textLabel()->stringValue());
    return texts;
  }
  // Reduces each presentation to a short text, so that one comparison covers both the order and
  // the wording of alerts; a panel counts only as "panel".
  static std::vector<std::string> kinds(const std::vector<NSAlert::Shown>& shown) {
    std::vector<std::string> described;
    for (const auto& presentation : shown)
      described.push_back(presentation.kind == NSModalPresentationKind::Alert ? "alert " + presentation.informativeText
                                                                              : "panel");
    return described;
  }
  static NSModalAnswer choose(const std::string& path) { return {platform::NSModalResponseOK, std::nullopt, {path}}; }

  // Bound when the fixture is built, which is after the environment's SetUp() has made the root.
  const testsupport::TemporaryRoot& root_ = *ScriptedMac::root;
  platform::UIDriver driver_;
  platform::NSWindow::Ref window_;
};

// The same Mac with the sandbox variable set for the length of one test. With it, scripts are
// installed in and run from the scripts folder; the plain fixture takes them from the bundle.
class SandboxedTest : public AppleScriptTest {
 protected:
  testsupport::ScopedEnvironmentVariable sandbox_{"APP_SANDBOX_CONTAINER_ID", "com.example.scripted"};
};

// The name is given once without and once with its ending; both reach the installed
// "greeter.scpt". No alert is scripted, because the copy is already in place.
TEST_F(SandboxedTest, AnInstalledScriptRepliesThroughTheToolOnTheMainQueue) {
  installTool();
  installCopy("greeter.scpt");
  Call call;
  execute("greeter", "greet", Arguments{"Ann"}, call);
  ASSERT_TRUE(settles(call));
  EXPECT_TRUE(call.onMainThread);
  EXPECT_FALSE(call.error);
  ASSERT_TRUE(call.reply);
  EXPECT_EQ(call.reply->stringValue(), "Hello Ann");

  Call run;
  execute("greeter.scpt", std::nullopt, std::nullopt, run);
  ASSERT_TRUE(settles(run));
  EXPECT_EQ(run.reply->stringValue(), "ran") << "no handler name: the script runs without an event";

  Call failed;
  execute("greeter", "fail", Arguments{"luck"}, failed);
  ASSERT_TRUE(settles(failed));
  // A handler's own error number and message come back through the tool unchanged, with the
  // argument already filled in.
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->code(), 7);
  EXPECT_EQ(failed.error->localizedDescription(), "no luck");
}

TEST_F(SandboxedTest, AMissingScriptIsInstalledThroughTheFolderPanelThenCalled) {
  installTool();
  // Answers are used in the order in which things are shown: the first goes to the alert, where it
  // presses Install, the second to the folder panel.
  NSAlert::ScriptedAnswers answers({{platform::NSAlertFirstButtonReturn}, choose(scriptsFolder)}, nullptr);
  Call call;
  execute("greeter", "greet", Arguments{"Ann"}, call);
  ASSERT_TRUE(settles(call));
  // The original request is kept across the installation: its handler and argument are used once
  // the copy is in place, without a second execute(). The conditional avoids dereferencing a
  // missing reply when the test fails.
  EXPECT_EQ(call.reply ? call.reply->stringValue() : std::nullopt, "Hello Ann");
  EXPECT_TRUE(installed("greeter.scpt"));
  EXPECT_EQ(toasts(), std::vector<std::string>{"Script installed"});

  const auto shown = answers.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].messageText, "Tip");
  EXPECT_EQ(shown[0].informativeText.substr(0, 10), "This needs");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Install", "Cancel"}));
  ASSERT_TRUE(shown[1].panel);
  const auto& panel = *shown[1].panel;
  EXPECT_EQ(shown[1].style, platform::NSModalPresentationStyle::FreeStanding);
  EXPECT_EQ(panel.directoryPath, scriptsFolder);
  EXPECT_TRUE(panel.canChooseDirectories);
  EXPECT_FALSE(panel.canChooseFiles);
  EXPECT_EQ(panel.prompt, "Install Script");
  EXPECT_EQ(panel.message, "Install the scripts in the folder shown");
}

TEST_F(SandboxedTest, AnotherFolderLeadsToReselectAndTheFolderPanelAgain) {
  // The folder really exists, so it is turned down for being the wrong one and not for being
  // absent.
  std::filesystem::create_directories(root_.host("/Users/ann/Documents"));
  NSAlert::ScriptedAnswers answers(
      {choose("/Users/ann/Documents"), {platform::NSAlertFirstButtonReturn}, choose(scriptsFolder)}, nullptr);
  // Starts empty, so a callback that never came can be told from one that reported false.
  std::optional<bool> result;
  // Installing directly opens the panel at once, without the "Tip" alert that executeScript()
  // shows first. The callback runs after the last panel, so the wrong choice in between is not
  // reported as a failure.
  QVAppleScript::beginInstallScripts({"greeter.scpt"}, [&](bool installed) { result = installed; });
  driver_.runUntilIdle();
  EXPECT_EQ(result, true);
  EXPECT_TRUE(installed("greeter.scpt"));
  const auto shown = answers.shown();
  EXPECT_EQ(kinds(shown), (std::vector<std::string>{"panel", "alert That is not the scripts folder. Choose the folder "
                                                                 "the panel showed first.",
                                                    "panel"}));
  EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Choose Again", "Cancel"}));
  EXPECT_EQ(shown[1].alertStyle, platform::NSAlertStyle::Warning);
}

// The script is installed, so nothing is asked; only running it fails. Unlike a cancelled
// installation, this failure does reach the callback.
TEST_F(SandboxedTest, WithoutTheToolTheCallEndsInAnError) {
  installCopy("greeter.scpt");
  Call call;
  execute("greeter", "greet", Arguments{"Ann"}, call);
  ASSERT_TRUE(settles(call));
  EXPECT_FALSE(call.reply);
  ASSERT_TRUE(call.error);
  EXPECT_EQ(call.error->code(), -2700);
}

TEST_F(SandboxedTest, ACopyThatLeadsOutsideTheFolderMakesNoTask) {
  root_.writeFile("/Users/ann/elsewhere.scpt", "x");
  std::filesystem::create_directories(root_.host(scriptsFolder));
  // The link has the right name and lies in the right folder, but its target is outside. The
  // failure is printed and shown as a toast, and the callback is not called.
  std::filesystem::create_symlink(root_.host("/Users/ann/elsewhere.scpt"),
                                  root_.host(std::string(scriptsFolder) + "/greeter.scpt"));
  Call call;
  ::testing::internal::CaptureStdout();
  execute("greeter", "greet", std::nullopt, call);
  // Drains the queue once instead of using settles(), which would wait its full 20 seconds for a
  // callback that is not coming.
  driver_.runUntilIdle();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Create apple script task error: The file “greeter.scpt” couldn’t be opened because you don’t have "
            "permission to view it.\n");
  EXPECT_EQ(toasts(), std::vector<std::string>{"The script could not be started"});
  EXPECT_FALSE(call.done);
}

TEST_F(SandboxedTest, CancelledOrFailedInstallationsNeverCallBack) {
  {
    // The inner block ends the first set of answers before the second is set up, so each call
    // meets only its own.
    NSAlert::ScriptedAnswers answers({{platform::NSAlertSecondButtonReturn}}, nullptr);
    Call call;
    execute("greeter", "greet", std::nullopt, call);
    driver_.runUntilIdle();
    EXPECT_FALSE(call.done);
    EXPECT_EQ(answers.shown().size(), 1u) << "Cancel: no panel";
  }
  // Here the user agrees to install and then cancels the folder panel. Only this path prints a
  // line, while both paths show the toast.
  NSAlert::ScriptedAnswers answers({{platform::NSAlertFirstButtonReturn}, {platform::NSModalResponseCancel}}, nullptr);
  Call call;
  ::testing::internal::CaptureStdout();
  execute("greeter", "greet", std::nullopt, call);
  driver_.runUntilIdle();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "User cancel install scripts\n");
  EXPECT_FALSE(call.done);
  // Two entries, because the toast of the call in the block above is still visible.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"The script could not be installed", "The script could not be installed"}));
}

TEST_F(SandboxedTest, ANameOfMoreThanOneComponentIsNeverInstalledNorRun) {
  // A script beside the scripts folder that "../" would reach.
  ASSERT_TRUE(testsupport::writeCompiledScript(root_.host("/Users/ann/Library/Application Scripts/evil.scpt"),
                                               {{"greet", returning("outside")}}));
  // The size serves as a fingerprint: the bundle's script of the same name has a longer text, so
  // copying it over this one would change the number.
  const auto outside = std::filesystem::file_size(root_.host("/Users/ann/Library/Application Scripts/evil.scpt"));
  // Lands in Contents, one level above Resources, so a lookup that followed "../" would find a
  // real script there.
  writeBundleScript("../evil.scpt", {{"greet", returning("a longer text from the bundle")}});
  // With the tool present, a script reached through "../" could actually run, so the missing
  // callback is not explained by a missing tool.
  installTool();
  EXPECT_FALSE(QVAppleScript::scriptFileHasInstalled("../evil.scpt"));
  NSAlert::ScriptedAnswers answers({{platform::NSAlertFirstButtonReturn}, choose(scriptsFolder)}, nullptr);
  Call call;
  ::testing::internal::CaptureStdout();
  execute("../evil", "greet", std::nullopt, call);
  driver_.runUntilIdle();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Failed to copy ../evil.scpt: “../evil.scpt” is not the name of one file.\n");
  EXPECT_FALSE(call.done);
  EXPECT_EQ(std::filesystem::file_size(root_.host("/Users/ann/Library/Application Scripts/evil.scpt")), outside)
      << "the script beside the folder was neither replaced nor run";

  // These go in exactly as written: beginInstallScripts() adds no ending, so "" is reported as an
  // empty name and not as ".scpt". Each name is refused only after the folder has been chosen, and
  // the callback gets false.
  for (const std::string name : {"..", ".", "", "a/b"}) {
    std::optional<bool> result;
    ::testing::internal::CaptureStdout();
    NSAlert::ScriptedAnswers again({choose(scriptsFolder)}, nullptr);
    QVAppleScript::beginInstallScripts({name}, [&](bool installed) { result = installed; });
    driver_.runUntilIdle();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Failed to copy " + name + ": “" + name + "” is not the name of one file.\n");
    EXPECT_EQ(result, false) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(root_.host(scriptsFolder))) << "\"..\" never removed the folder";
}

TEST_F(SandboxedTest, InstallationCopiesWhatTheBundleHasAndReplacesOldCopies) {
  root_.writeFile(std::string(scriptsFolder) + "/greeter.scpt", "an old copy");
  writeBundleScript("other.scpt", {});
  NSAlert::ScriptedAnswers answers({choose(scriptsFolder)}, nullptr);
  std::optional<bool> result;
  // The missing name stands in the middle on purpose of the check: the names after it are still
  // copied, yet a single failure makes the whole result false.
  QVAppleScript::beginInstallScripts({"greeter.scpt", "missing.scpt", "other.scpt"},
                                     [&](bool installed) { result = installed; });
  driver_.runUntilIdle();
  EXPECT_EQ(result, false) << "one name is not in the bundle";
  EXPECT_TRUE(installed("other.scpt"));
  // "an old copy" is 11 bytes long, so any other size means that the old file was replaced.
  EXPECT_NE(std::filesystem::file_size(root_.host(std::string(scriptsFolder) + "/greeter.scpt")), 11u);

  std::optional<bool> empty;
  // An empty list calls back with false before installScripts() returns, without the queue being
  // run. The single presentation counted below is the panel of the installation above.
  QVAppleScript::installScripts({}, [&](bool installed) { empty = installed; });
  EXPECT_EQ(empty, false);
  EXPECT_EQ(answers.shown().size(), 1u) << "no alert for an empty list";
}

// Only an exact match is enabled. A folder inside the scripts folder is refused, and so is the
// home folder above it.
TEST_F(SandboxedTest, ThePanelEnablesOnlyTheScriptsFolder) {
  auto panel = platform::NSOpenPanel::openPanel();
  auto& delegate = *QVAppleScript::panelDelegate();
  EXPECT_TRUE(delegate.shouldEnable(*panel, platform::URL::fileURLWithPath(scriptsFolder, true)));
  EXPECT_FALSE(delegate.shouldEnable(*panel, platform::URL::fileURLWithPath(std::string(scriptsFolder) + "/x", true)));
  EXPECT_FALSE(delegate.shouldEnable(*panel, platform::URL::fileURLWithPath("/Users/ann", true)));
  EXPECT_EQ(QVAppleScript::panelDelegate(), QVAppleScript::panelDelegate());
}

TEST_F(AppleScriptTest, WithoutAScriptsFolderNothingIsInstalled) {
  // A plain file takes the place of the parent folder, so the scripts folder cannot be made below
  // it. The next test's constructor removes the file again.
  root_.writeFile("/Users/ann/Library/Application Scripts", "a file");
  ::testing::internal::CaptureStdout();
  std::optional<bool> result;
  QVAppleScript::beginInstallScripts({"greeter.scpt"}, [&](bool installed) { result = installed; });
  EXPECT_FALSE(QVAppleScript::scriptFileHasInstalled("greeter.scpt"));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  // The callback has already run although the main queue was never drained: this failure is
  // reported before any panel is shown.
  EXPECT_EQ(result, false);
  // Only the beginning is compared, since the error's own text follows. It says that getting the
  // script installation path failed.
  EXPECT_EQ(printed.substr(0, std::string("获取脚本安装路径失败：").size()), "获取脚本安装路径失败：") << printed;
}

// Uses the plain fixture, without the sandbox variable. Neither the tool nor a copy in the scripts
// folder is installed, so every reply here comes from the bundle's script.
TEST_F(AppleScriptTest, OutsideASandboxTheBundleScriptRunsInProcess) {
  struct Row {
    const char* name;
    std::string fileName;
    std::optional<std::string> funcName;
    std::optional<std::string> reply;
    std::optional<std::int64_t> errorCode;
    std::string errorText;
  };
  root_.writeFile(std::string(appPath) + "/Contents/Resources/broken.scpt", "not a script");
  // Every row is called with "Ann", hence "no Ann". Three rows expect neither reply nor error, yet
  // the callback must still come. "../Resources/greeter" would lead back to the real greeter, so
  // it is refused for its form and not because the file is missing.
  const Row rows[] = {
      {"a handler's reply", "greeter", "greet", "Hello Ann", std::nullopt, ""},
      {"a handler's error", "greeter", "fail", std::nullopt, 7, "no Ann"},
      {"an error with an empty message", "greeter", "silent", std::nullopt, 8, ""},
      {"an unknown handler", "greeter", "other", std::nullopt, -1708, "«script» doesn’t understand the “other” message."},
      {"no handler name: nothing runs", "greeter", std::nullopt, std::nullopt, std::nullopt, ""},
      {"a file that is no script", "broken", "greet", std::nullopt, -2702, "The script could not be loaded."},
      {"a missing resource", "missing", "greet", std::nullopt, std::nullopt, ""},
      {"a name of two components", "../Resources/greeter", "greet", std::nullopt, std::nullopt, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Call call;
    execute(row.fileName, row.funcName, Arguments{"Ann"}, call);
    ASSERT_TRUE(settles(call));
    EXPECT_TRUE(call.onMainThread);
    EXPECT_EQ(call.reply ? call.reply->stringValue() : std::nullopt, row.reply);
    // Compared as optionals, so an unexpected error and a missing one both fail the row.
    EXPECT_EQ(call.error ? std::optional(call.error->code()) : std::nullopt, row.errorCode);
    if (call.error) {
      EXPECT_EQ(call.error->domain(), "NSOSStatusErrorDomain");
      EXPECT_EQ(call.error->localizedDescription(), row.errorText);
    }
  }
}

}  // namespace
}  // namespace QVAppleScript
