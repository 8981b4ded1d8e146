// The defaults stand-in reads what the platform wrote under the root, and says when it is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Process.h"
#include "tests/support/Preferences.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryRoot.h"

namespace {

// One call of the tool with the exact text expected on both streams, newlines included, and its
// exit status.
struct Reading {
  std::vector<std::string> arguments;
  std::string output;
  std::string error;
  int status;
};

TEST(DefaultsTool, ReadsOneValue) {
  testsupport::TemporaryRoot root;
  // The volume must come back with all its digits, and the flag below prints as 1 and not as true.
  testsupport::setGlobalPreference("com.apple.sound.beep.volume", 0.6065306663513184);
  testsupport::setGlobalPreference("AppleInterfaceStyle", "Dark");
  testsupport::setGlobalPreference("flag", true);
  testsupport::setGlobalPreference("list", platform::Value::Array{platform::Value(1)});
  // This key exists, but not in no.such.domain, so that case shows the domain counts and not the
  // key alone.
  testsupport::setDefault("count", 7);
  // The status is 0 with the value on standard output, 1 for a missing pair or for an array, and
  // 64 for a verb other than read.
  const Reading readings[] = {
      {{"read", "-g", "com.apple.sound.beep.volume"}, "0.6065306663513184\n", "", 0},
      {{"read", "NSGlobalDomain", "AppleInterfaceStyle"}, "Dark\n", "", 0},
      {{"read", "-globalDomain", "flag"}, "1\n", "", 0},
      {{"read", "-g", "missing"}, "",
       "\nThe domain/default pair of (kCFPreferencesAnyApplication, missing) does not exist\n", 1},
      {{"read", "no.such.domain", "count"}, "", "\nThe domain/default pair of (no.such.domain, count) does not exist\n",
       1},
      {{"read", "-g", "list"}, "", "defaults: the value of list cannot be shown here\n", 1},
      {{"write", "-g", "x"}, "", "usage: defaults read -g KEY | defaults read DOMAIN KEY\n", 64},
  };
  for (const auto& reading : readings) {
    // The third argument is the key and names the case in a failure, so each row needs at least
    // three.
    SCOPED_TRACE(reading.arguments[2]);
    platform::Process tool(testsupport::RunningProgram::built("tools/defaults/defaults"), reading.arguments);
    ASSERT_TRUE(tool.run()) << tool.launchError();
    EXPECT_EQ(tool.standardOutput(), reading.output);
    EXPECT_EQ(tool.standardError(), reading.error);
    EXPECT_EQ(tool.terminationStatus(), reading.status);
  }
}

}  // namespace
