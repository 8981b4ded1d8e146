// User script tasks on a fresh simulated Mac: the scripts folder of "com.example.app", and the
// Mac's script tool (the real one built here, or a test's stand-in) under the root.

#include "platform/applescript/NSUserAppleScriptTask.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "platform/applescript/DescriptorPropertyList.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/support/CompiledScriptFile.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using Descriptor = NSAppleEventDescriptor;
using testsupport::returning;

// This is the path inside the simulated Mac. root_.host() maps it to the real file under the
// temporary root, while tasks are given the path unmapped.
constexpr const char* scriptsFolder = "/Users/ann/Library/Application Scripts/com.example.app";

// What one completion handler received. The runs checked here end with a reply or with an error,
// so a test looks at one before it uses the other.
struct Outcome {
  Descriptor::Ref reply;
  NSErrorRef error;
};

class UserScriptTaskTest : public ::testing::Test {
 protected:
  // Ann gets the uid this test runs under, so a lookup of the current user finds her and the home
  // that scriptsFolder lies in.
  UserScriptTaskTest() { root_.addUser("ann", getuid()); }

  // copy_file throws when the target already exists, so this is called at most once in a test and
  // not after fakeTool().
  void installTool() {
    std::filesystem::create_directories(root_.host("/usr/bin"));
    std::filesystem::copy_file(testsupport::RunningProgram::built("tools/osascript/osascript"),
                               root_.host(NSUserAppleScriptTask::toolPath));
  }
  void fakeTool(const std::string& body) { testsupport::writeFakeCommand(root_.host(NSUserAppleScriptTask::toolPath), body); }
  std::string script(const std::string& name) const { return std::string(scriptsFolder) + "/" + name; }
  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void writeScript(const std::string& name, const Value::Dict& handlers) {
    ASSERT_TRUE(testsupport::writeCompiledScript(root_.host(script(name)), handlers));
  }
  // EXPECT lets the helper return even on failure, so callers must check for null before they
  // dereference the task.
  NSUserAppleScriptTask::Ref task(const std::string& name) {
    NSErrorRef error;
    auto made = NSUserAppleScriptTask::initWithURL(URL::fileURLWithPath(script(name)), &error);
    EXPECT_TRUE(made) << (error ? error->localizedDescription() : "");
    return made;
  }
  // Starts the task; the outcome arrives on a worker thread.
  std::future<Outcome> start(const NSUserAppleScriptTask& task, const Descriptor::Ref& event) {
    // The handler runs after this function has returned, so it shares ownership of the promise; a
    // local one would be gone by then. A second answer from the task would throw, as a promise can
    // be set only once.
    auto promise = std::make_shared<std::promise<Outcome>>();
    task.executeWithAppleEvent(event, [promise](Descriptor::Ref reply, NSErrorRef error) {
      promise->set_value({std::move(reply), std::move(error)});
    });
    return promise->get_future();
  }
  static Outcome finished(std::future<Outcome> outcome) {
    // These are real seconds, not the manual clock's, because the tool is a real process.
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return outcome.get();
  }
  // A handler call is a subroutine event with the handler's name in one parameter and its
  // arguments as a list in the direct object. call("greet", "Ann") therefore calls greet with the
  // single argument "Ann".
  static Descriptor::Ref call(const std::string& name, const std::string& argument) {
    auto event = Descriptor::appleEventWithEventClass(kASAppleScriptSuite, kASSubroutineEvent, nullptr,
                                                     kAutoGenerateReturnID, kAnyTransactionID);
    event->setParamDescriptor(Descriptor::descriptorWithString(name), keyASSubroutineName);
    auto list = Descriptor::listDescriptor();
    // Descriptor lists count from 1, so this is the first argument.
    list->insertDescriptor(Descriptor::descriptorWithString(argument), 1);
    event->setParamDescriptor(list, keyDirectObject);
    return event;
  }

  testsupport::TemporaryRoot root_;
  // Built on root_, so it must be declared after it. The identifier has to equal the last part of
  // scriptsFolder, as that is the folder the task accepts scripts from.
  testsupport::ScopedMainBundle bundle_{root_, {{"CFBundleIdentifier", "com.example.app"}}};
  // Dispatch time stands still until a test advances the clock, so the two-minute limit cannot
  // strike by accident during a slow run.
  ScopedManualDispatch dispatch_;
};

TEST_F(UserScriptTaskTest, TheMacsToolRunsTheHandlerAndAnswersOnAWorkerThread) {
  installTool();
  // {1} is replaced by the first argument: "Ann" turns "Hello {1}" into "Hello Ann", and "luck"
  // turns "no {1}" into "no luck". The number 17 comes back as the error's code.
  writeScript("a.scpt", {{"greet", returning("Hello {1}")},
                         {"run", returning(true)},
                         {"fail", Value::Dict{{"error", Value::Dict{{"number", 17}, {"message", "no {1}"}}}}}});
  auto made = task("a.scpt");
  ASSERT_TRUE(made);
  auto mainThread = std::this_thread::get_id();
  std::promise<std::thread::id> thread;
  made->executeWithAppleEvent(call("greet", "Ann"), [&](Descriptor::Ref reply, NSErrorRef error) {
    EXPECT_FALSE(error);
    EXPECT_EQ(reply ? reply->stringValue() : std::nullopt, "Hello Ann");
    thread.set_value(std::this_thread::get_id());
  });
  auto answered = thread.get_future();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_NE(answered.get(), mainThread);

  EXPECT_TRUE(finished(start(*made, nullptr)).reply->booleanValue()) << "no event: run";
  auto failed = finished(start(*made, call("fail", "luck")));
  EXPECT_FALSE(failed.reply);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->domain(), "NSOSStatusErrorDomain");
  EXPECT_EQ(failed.error->code(), 17);
  EXPECT_EQ(failed.error->localizedDescription(), "no luck");
  // -1708 is Apple's code for an event that nothing handled: the script has no handler of that
  // name.
  EXPECT_EQ(finished(start(*made, call("missing", ""))).error->code(), -1708);
}

TEST_F(UserScriptTaskTest, OnlyAnExistingFileInTheScriptsFolderMakesATask) {
  writeScript("a.scpt", {});
  root_.writeFile("/Users/ann/elsewhere.scpt", "x");
  std::filesystem::create_symlink(root_.host("/Users/ann/elsewhere.scpt"), root_.host(script("link.scpt")));
  // 260 means there is no such file, 257 that something is there but may not be used. The path
  // with several ".." climbs from com.example.app through Application Scripts and Library to
  // /Users/ann, so it names the existing elsewhere.scpt and gives 257. The link lies inside the
  // folder but is judged by its target, and the folder itself is no file.
  const std::pair<std::string, std::int64_t> refused[] = {
      {script("missing.scpt"), 260},
      {"/Users/ann/elsewhere.scpt", 257},
      {script("../other.app/a.scpt"), 260},
      {script(std::string(300, 'a') + ".scpt"), 260},  // longer than a name may be
      {std::string(scriptsFolder) + "/../com.example.app/../../../elsewhere.scpt", 257},
      {script("link.scpt"), 257},
      {scriptsFolder, 257},
  };
  for (const auto& [path, code] : refused) {
    NSErrorRef error;
    EXPECT_FALSE(NSUserAppleScriptTask::initWithURL(URL::fileURLWithPath(path), &error)) << path;
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain") << path;
    EXPECT_EQ(error->code(), code) << path;
  }
  // The same folder still yields a task for a proper file, so the refusals above do not come from
  // a broken setup.
  EXPECT_TRUE(task("a.scpt"));
}

TEST_F(UserScriptTaskTest, TheToolGetsTheScriptAsOneArgumentAndTheEventOnItsInput) {
  const std::string arguments = root_.host("/arguments"), input = root_.host("/input");
  // Each argument goes to a line of its own, so a path split at its blanks would show up as
  // several lines. cat stores the whole input and leaves the output empty, which later counts as
  // no reply.
  fakeTool("for argument in \"$@\"; do echo \"$argument\" >> '" + arguments + "'; done\n/bin/cat > '" + input + "'");
  // Quotes, a command substitution and a semicolon would change or cut the name if a shell ever
  // read it.
  const std::string name = "it's a \"$(printf x)\" name;.scpt";
  writeScript(name, {});
  auto made = task(name);
  ASSERT_TRUE(made);
  auto event = call("greet", "Ann");
  auto outcome = finished(start(*made, event));
  // The tool is given the path as the simulated Mac knows it, not the host path. The outcome has
  // already arrived, so both files are complete.
  EXPECT_EQ(testsupport::readLines(arguments), std::vector<std::string>{script(name)});
  std::ifstream file(input, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string written = bytes.str();
  EXPECT_TRUE(sameDescriptor(DescriptorPropertyList::parse(Bytes(written.begin(), written.end())), event));
  ASSERT_TRUE(outcome.error) << "it wrote no reply";
  EXPECT_EQ(outcome.error->code(), -2700);
}

TEST_F(UserScriptTaskTest, NoToolACrashOrNoReplyIsAnError) {
  writeScript("a.scpt", {{"run", returning(1)}});
  auto made = task("a.scpt");
  ASSERT_TRUE(made);
  auto missing = finished(start(*made, nullptr));
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->code(), -2700);
  EXPECT_EQ(missing.error->localizedDescription(), "The script tool is missing.");
  // The shell kills itself in the first case, and SIGSEGV is signal 11. The other two end
  // normally, one with output that is no reply and one with none.
  const std::pair<std::string, std::string> broken[] = {
      {"kill -SEGV $$", "The script tool ended by signal 11."},
      {"echo garbage", "The script tool gave no reply."},
      {"exit 0", "The script tool gave no reply."},
  };
  for (const auto& [body, description] : broken) {
    fakeTool(body);
    auto outcome = finished(start(*made, nullptr));
    EXPECT_FALSE(outcome.reply) << body;
    ASSERT_TRUE(outcome.error) << body;
    EXPECT_EQ(outcome.error->domain(), "NSOSStatusErrorDomain") << body;
    EXPECT_EQ(outcome.error->code(), -2700) << body;
    EXPECT_EQ(outcome.error->localizedDescription(), description) << body;
  }
}

TEST_F(UserScriptTaskTest, ARunPastTwoMinutesIsKilled) {
  const std::string started = root_.host("/started");
  // The marker file shows that the tool is running. exec then puts sleep in the shell's own
  // process, so killing that process leaves no sleeper behind.
  fakeTool(": > '" + started + "'\nexec /bin/sleep 600");
  writeScript("a.scpt", {});
  auto made = task("a.scpt");
  ASSERT_TRUE(made);
  auto outcome = start(*made, nullptr);
  // Wait for the tool before moving the clock, so that the simulated seconds count against a run
  // that has begun.
  ASSERT_TRUE(testsupport::eventually([&] { return std::filesystem::exists(started); }, std::chrono::seconds(20)));
  // 119 seconds are still within the limit, and one more makes the 120 that end the run. The wait
  // between them is real time that gives a premature kill the chance to show.
  dispatch_.clock().advance(durationFromSeconds(119));
  EXPECT_EQ(outcome.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  dispatch_.clock().advance(durationFromSeconds(1));
  auto ended = finished(std::move(outcome));
  ASSERT_TRUE(ended.error);
  // -1712 is Apple's code for an Apple event that timed out.
  EXPECT_EQ(ended.error->code(), -1712);
  EXPECT_EQ(ended.error->domain(), "NSOSStatusErrorDomain");
}

}  // namespace
}  // namespace platform
