/*
 * Looks up users by uid and by name in the /etc/passwd of a temporary root, and checks that an
 * absent database yields no users instead of an error.
 */
#include "platform/foundation/UserDatabase.h"

#include <gtest/gtest.h>

#include "tests/support/TemporaryRoot.h"

namespace {

TEST(UserDatabase, LooksUpUsersInTheRootsDatabase) {
  testsupport::TemporaryRoot root;
  // The unusable lines come before the good entry for "ann", so finding her shows that they are
  // skipped without ending the search.
  root.writeFile("/etc/passwd",
                 "# comment\n"
                 "root:*:0:0:System Administrator:/var/root:/bin/sh\n"
                 "broken line\n"
                 "bad:x:notanumber:20::/Users/bad:/bin/zsh\n"
                 "ann:x:501:20:Ann:/Users/ann:/bin/zsh\n"
                 "rel:x:502:20:Relative:Users/rel:/bin/zsh\n");
  auto ann = platform::getpwuid(501);
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->name, "ann");
  EXPECT_EQ(ann->home, "/Users/ann");
  EXPECT_EQ(ann->gid, 20u);
  EXPECT_EQ(platform::getpwnam("root")->uid, 0u);
  // The uid of this entry is not a number, so the entry is dropped as a whole and cannot be found
  // by name either.
  EXPECT_FALSE(platform::getpwnam("bad"));
  EXPECT_EQ(platform::getpwuid(502)->home, "") << "a relative home is none";
  EXPECT_FALSE(platform::getpwuid(503));
}

TEST(UserDatabase, AMissingDatabaseKnowsNobody) {
  testsupport::TemporaryRoot root;
  EXPECT_FALSE(platform::getpwuid(0));
  EXPECT_FALSE(platform::getpwnam("root"));
}

}  // namespace
