/*
 * Checks whose home and name User reports, from two files placed in a simulated root: the console
 * user's fact and the passwd database. In these cases a console user counts only with an absolute
 * home in the database; otherwise the process's own account answers. The last test writes no
 * database and falls back on HOME.
 */
#include "Sources/QVKit/User.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/foundation/Facts.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVKit::User;

struct Screen {
  const char* what;
  std::optional<std::string> consoleUser;  // the fact's line; none: no fact
  std::string home;
  // The expected name is what follows the home's last slash: tester for /Users/tester, nothing for
  // /Users/slash/.
  std::string name;
  bool loginWindow;
};

// The process runs as the account "root" (whatever the test's real uid), as the helper does.
TEST(User, TheConsoleUserDecidesTheHome) {
  const Screen screens[] = {
      {"tester at the screen", "tester 501", "/Users/tester", "tester", false},
      {"the login window", "loginwindow 0", "/var/root", "root", true},
      {"the login window in other letters", "LoginWindow 88", "/var/root", "root", true},
      {"an empty name", " 501", "/var/root", "root", false},
      {"nobody at the screen", std::nullopt, "/var/root", "root", true},
      {"an entry without a home", "nohome 502", "/var/root", "root", false},
      {"a home ending in a slash", "slash 503", "/Users/slash/", "", false},
      {"a user missing from the database", "ghost 504", "/var/root", "root", false},
      {"a relative home", "relative 505", "/var/root", "root", false},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.what);
    // A new root for each case, so that no fact is left over when a case writes none.
    testsupport::TemporaryRoot root;
    // The sixth field is the home. It is empty for nohome and lacks the leading slash for
    // relative, and ghost has no entry.
    root.writeFile("/etc/passwd", "root:*:" + std::to_string(getuid()) +
                                      ":0:System Administrator:/var/root:/bin/sh\n"
                                      "tester:x:501:20:Tester:/Users/tester:/bin/zsh\n"
                                      "nohome:x:502:20:No Home::/bin/zsh\n"
                                      "slash:x:503:20:Slash:/Users/slash/:/bin/zsh\n"
                                      "relative:x:505:20:Relative:Users/relative:/bin/zsh\n");
    if (screen.consoleUser) root.writeFile(platform::Facts::ConsoleUserFile, *screen.consoleUser + "\n");
    EXPECT_EQ(User::home(), screen.home);
    EXPECT_EQ(User::name(), screen.name);
    EXPECT_EQ(User::isLoginWindow(), screen.loginWindow);
    EXPECT_EQ(User::loginName(), "root");
    EXPECT_EQ(User::fullName(), "System Administrator");
  }
}

TEST(User, WithoutAnyEntryTheHomeComesFromTheEnvironment) {
  testsupport::TemporaryRoot root;
  root.writeFile(platform::Facts::ConsoleUserFile, "nobody 4242\n");
  const char* home = std::getenv("HOME");
  // HOME counts only when it starts with a slash.
  EXPECT_EQ(User::home(), home && *home == '/' ? std::string(home) : "/");
}

}  // namespace
