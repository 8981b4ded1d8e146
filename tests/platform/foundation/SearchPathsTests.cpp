/*
 * These tests check the home, user names, standard folders and tilde expansion, all of which
 * follow from the user database. Each test writes an /etc/passwd into a temporary root, with an
 * entry for the uid of the running process, and the lookups then answer from that entry. The
 * fixture's entry has a plain home, while the tests outside the fixture write homes that end in a
 * slash or are the root itself.
 */
#include "platform/foundation/SearchPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::NSSearchPathDirectory;
using platform::NSSearchPathForDirectoriesInDomains;
using Paths = std::vector<std::string>;

class SearchPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entry carries getuid() because the process's own user is found by uid. The full name is
    // the fifth field up to its first comma, so "Ann Example,Room 4" gives "Ann Example".
    root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann Example,Room 4:/Users/ann:/bin/zsh\n");
  }
  testsupport::TemporaryRoot root;
};

TEST_F(SearchPaths, TheProcessUserComesFromTheUserDatabase) {
  EXPECT_EQ(platform::NSHomeDirectory(), "/Users/ann");
  EXPECT_EQ(platform::NSUserName(), "ann");
  EXPECT_EQ(platform::NSFullUserName(), "Ann Example");
}

TEST_F(SearchPaths, UserDomainFoldersLieInTheHome) {
  struct Case {
    NSSearchPathDirectory directory;
    std::string expanded;
  };
  const Case cases[] = {
      {NSSearchPathDirectory::ApplicationSupportDirectory, "/Users/ann/Library/Application Support"},
      {NSSearchPathDirectory::CachesDirectory, "/Users/ann/Library/Caches"},
      {NSSearchPathDirectory::DocumentDirectory, "/Users/ann/Documents"},
      {NSSearchPathDirectory::LibraryDirectory, "/Users/ann/Library"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(c.directory, platform::NSUserDomainMask, true), Paths{c.expanded});
    // Cutting the ten characters of "/Users/ann" from "/Users/ann/Library/Caches" leaves
    // "/Library/Caches", so the unexpanded form is "~/Library/Caches".
    std::string tilde = "~" + c.expanded.substr(std::string("/Users/ann").size());
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(c.directory, platform::NSUserDomainMask, false), Paths{tilde});
  }
}

// Order matters to callers that take the first path: user, local, network, then system. A
// directory with no place in the domain asked for gives an empty list, as Documents does in the
// local domain.
TEST_F(SearchPaths, OtherDomainsFollowTheUserDomain) {
  EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::CachesDirectory, platform::NSAllDomainsMask, true),
            (Paths{"/Users/ann/Library/Caches", "/Library/Caches", "/Network/Library/Caches", "/System/Library/Caches"}));
  EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::DocumentDirectory, platform::NSLocalDomainMask, true),
            Paths{});
}

TEST(SearchPathsOfAHome, AHomeEndingInASlashGetsNoDoubledSeparator) {
  testsupport::TemporaryRoot root;
  root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20::/Users/ann/:/bin/zsh\n");
  EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::LibraryDirectory, platform::NSUserDomainMask, true),
            Paths{"/Users/ann/Library"});
}

}  // namespace

namespace {

TEST(ExpandingTildeInPath, NamesTheHomeOfTheProcessUserOrOfTheUserNamed) {
  testsupport::TemporaryRoot root;
  // Bob's home ends in a slash and top's is "/", so a plain join would give
  // "/Users/bob//Documents" and "//x".
  root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) +
                                    ":20:Ann:/Users/ann:/bin/zsh\nbob:x:4242:20:Bob:/Users/bob/:/bin/zsh\n"
                                    "top:x:4343:20:Top:/:/bin/sh\n");
  // An unknown user leaves the path as written, and so does a "~" that is not the first character.
  const std::pair<const char*, const char*> cases[] = {
      {"~", "/Users/ann"},          {"~/Library", "/Users/ann/Library"}, {"~bob/Documents", "/Users/bob/Documents"},
      {"~bob", "/Users/bob"},       {"~top/x", "/x"},                    {"~top", "/"},
      {"~nobody/x", "~nobody/x"},   {"/a/~/b", "/a/~/b"},                {"", ""},
  };
  for (const auto& [path, expanded] : cases) EXPECT_EQ(platform::expandingTildeInPath(path), expanded) << path;
}

}  // namespace
