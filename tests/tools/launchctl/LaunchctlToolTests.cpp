#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

constexpr const char* label = "com.Tolvane.Voltmere.Helper";
constexpr const char* jobFile = "/Library/LaunchDaemons/com.Tolvane.Voltmere.Helper.plist";

// Empty when the build folder is not named, which the fixture turns into a skip.
std::string tool() {
  const char* buildDir = std::getenv("QV_BUILD_DIR");
  return buildDir ? std::string(buildDir) + "/tools/launchctl/launchctl" : "";
}

struct Outcome {
  int status;
  std::string error;
};

Outcome launchctl(std::vector<std::string> arguments) {
  Process process(tool(), std::move(arguments));
  EXPECT_TRUE(process.run()) << process.launchError();
  return {process.terminationStatus(), process.standardError()};
}

// QV_PLATFORM_ROOT for the scope (none: unset), with no test root in the way.
class ScopedRootVariable {
 public:
  explicit ScopedRootVariable(const std::optional<std::string>& value) {
    // The old value is copied before the variable changes, as setenv may invalidate the pointer
    // getenv returned. An unset variable stays nullopt, which is kept apart from one set to an
    // empty text.
    if (const char* previous = std::getenv("QV_PLATFORM_ROOT")) previous_ = previous;
    if (value) {
      setenv("QV_PLATFORM_ROOT", value->c_str(), 1);
    } else {
      unsetenv("QV_PLATFORM_ROOT");
    }
  }
  ~ScopedRootVariable() {
    if (previous_) {
      setenv("QV_PLATFORM_ROOT", previous_->c_str(), 1);
    } else {
      unsetenv("QV_PLATFORM_ROOT");
    }
  }

 private:
  std::optional<std::string> previous_;
};

class LaunchctlTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tool().empty()) GTEST_SKIP() << "run through ctest, which names the build folder";
  }
};

TEST_F(LaunchctlTool, RefusesToRunWithoutASimulatedRoot) {
  // Unset, empty, three ways to write "/", and a folder that does not exist.
  const std::vector<std::optional<std::string>> roots = {std::nullopt, "", "/", "//", "/.", "/nonexistent/root"};
  for (const auto& value : roots) {
    ScopedRootVariable variable(value);
    auto outcome = launchctl({"bootout", "system", label});
    EXPECT_EQ(outcome.status, 1) << value.value_or("unset");
    EXPECT_NE(outcome.error.find("never touches the real system"), std::string::npos) << outcome.error;
  }
  // These paths are deliberately not mapped through a root: they look at the machine running the
  // tests, where a refused call must leave neither a log nor a job table.
  EXPECT_FALSE(std::filesystem::exists("/private/var/log/launchctl.log"));
  EXPECT_FALSE(std::filesystem::exists("/private/var/run/launchd"));
}

TEST_F(LaunchctlTool, KeepsTheJobTableUnderTheRootAndRecordsEveryCall) {
  testsupport::TemporaryRoot root;
  auto job = *PropertyList::serialize(Value(Value::Dict{{"Label", label}}), PropertyList::Format::XML);
  root.writeFile(jobFile, std::string(job.begin(), job.end()));
  // This job file can be read but has no Label, which leads to status 22 and not to the 2 of a
  // missing file.
  root.writeFile("/Library/LaunchDaemons/nameless.plist", "<plist version=\"1.0\"><dict/></plist>");

  struct Step {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  // The order is part of the test. The first bootout finds no job (3), the first bootstrap adds
  // it, and the second fails because it is there already (5). A job added by load can be removed
  // by bootout, so both pairs of commands share one table. The last label tries to climb out of
  // the table's folder and must count as an unknown job.
  const std::vector<Step> steps = {
      {{"bootout", "system", label}, 3, "Boot-out failed: 3: No such process\n"},
      {{"bootstrap", "system", jobFile}, 0, ""},
      {{"bootstrap", "system", jobFile}, 5, "Bootstrap failed: 5: Input/output error\n"},
      {{"bootout", "system", label}, 0, ""},
      {{"bootout", "system", label}, 3, "Boot-out failed: 3: No such process\n"},
      {{"load", jobFile}, 0, ""},
      {{"bootout", std::string("system/") + label}, 0, ""},
      {{"load", jobFile}, 0, ""},
      {{"unload", jobFile}, 0, ""},
      {{"unload", jobFile}, 3, "Unload failed: 3: No such process\n"},
      {{"bootstrap", "system", "/Library/LaunchDaemons/missing.plist"},
       2,
       "Bootstrap failed: 2: No such file or directory\n"},
      {{"bootstrap", "system", "/Library/LaunchDaemons/nameless.plist"},
       22,
       "Bootstrap failed: 22: Invalid argument\n"},
      {{"bootout", "system", "../../../etc"}, 3, "Boot-out failed: 3: No such process\n"},
  };
  std::string expectedLog;
  for (const auto& step : steps) {
    auto outcome = launchctl(step.arguments);
    EXPECT_EQ(outcome.status, step.status) << step.arguments[0];
    EXPECT_EQ(outcome.error, step.error) << step.arguments[0];
    expectedLog += "launchctl";
    // None of these arguments needs quoting, so the log line is just the words joined by spaces.
    for (const auto& argument : step.arguments) expectedLog += " " + argument;
    expectedLog += "\n";
  }
  // A misused call is logged too. The quote in the argument is written by closing the quoted text,
  // adding an escaped quote and opening it again, and the line break becomes a backslash and an n,
  // so each call stays on one line.
  auto misused = launchctl({"kickstart", "it's\nhere"});
  EXPECT_EQ(misused.status, 64);
  EXPECT_EQ(misused.error.rfind("Usage: launchctl", 0), 0u);
  expectedLog += "launchctl kickstart 'it'\\''s\\nhere'\n";

  std::ifstream log(root.host("/private/var/log/launchctl.log"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), expectedLog);
  // Unloading leaves the job file in place, while the table ends up empty because each successful
  // load was undone.
  EXPECT_TRUE(std::filesystem::exists(root.host(jobFile)));
  EXPECT_TRUE(std::filesystem::is_empty(root.host("/private/var/run/launchd")));
}

}  // namespace
}  // namespace platform
