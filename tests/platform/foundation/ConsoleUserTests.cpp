/*
 * Checks how the console user's name and uid are read from a one-line fact file under a temporary
 * root, and that malformed or missing facts yield no user.
 */
#include "platform/foundation/ConsoleUser.h"

#include <gtest/gtest.h>

#include "platform/foundation/Facts.h"
#include "tests/support/TemporaryRoot.h"

namespace {

struct Fact {
  const char* file;
  // nullopt means that the line must be refused; an empty name, as in " 502", is a valid answer
  // with a uid.
  std::optional<std::string> name;
  uid_t uid;
};

TEST(ConsoleUser, ReadsTheConsoleUserFact) {
  const Fact facts[] = {
      {"tester 501\n", "tester", 501},
      {"loginwindow 0", "loginwindow", 0},
      {" 502\n", "", 502},
      {"tester 501\r\n", "tester", 501},
      {"", std::nullopt, 0},
      {"tester", std::nullopt, 0},
      {"tester abc", std::nullopt, 0},
      {"tester -1", std::nullopt, 0},
      {"tester 501x", std::nullopt, 0},
  };
  for (const Fact& fact : facts) {
    SCOPED_TRACE(fact.file);
    testsupport::TemporaryRoot root;
    root.writeFile(platform::Facts::ConsoleUserFile, fact.file);
    // No case uses 12345, so finding it afterwards shows that a refused line leaves the caller's
    // uid untouched.
    uid_t uid = 12345;
    EXPECT_EQ(platform::SCDynamicStoreCopyConsoleUser(&uid), fact.name);
    EXPECT_EQ(uid, fact.name ? fact.uid : 12345u);
  }
}

TEST(ConsoleUser, NoFactMeansNobodyAtTheScreen) {
  testsupport::TemporaryRoot root;
  EXPECT_EQ(platform::SCDynamicStoreCopyConsoleUser(), std::nullopt);
}

}  // namespace
