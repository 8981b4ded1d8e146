/*
 * Checks how Mac paths are turned into host paths under a root and back, and where that root comes
 * from. TemporaryRoot supplies it in the first two tests; the last creates none, so the
 * environment variable decides.
 */
#include "platform/foundation/Root.h"

#include <gtest/gtest.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Root::map;

TEST(Root, MapsAbsolutePathsUnderTheRootAndCannotClimbAboveIt) {
  testsupport::TemporaryRoot root;
  const std::string& r = root.hostPath();
  // Dots are resolved on the text alone, and a ".." at the top is dropped. Only whole "." and ".."
  // components count, so "..x" and "..." stay ordinary names.
  struct Case {
    const char* macPath;
    std::string expected;
  } cases[] = {
      {"/Users/ann/Library", r + "/Users/ann/Library"},
      {"/", r},
      {"/../../etc/passwd", r + "/etc/passwd"},
      {"/Users/../../..", r},
      {"/Users/./ann//Documents/", r + "/Users/ann/Documents"},
      {"/Library/a/../b", r + "/Library/b"},
      {"/Library/a/..", r + "/Library"},
      {"/Library/.", r + "/Library"},
      {"/.config/..x/...", r + "/.config/..x/..."},
      {"relative/path", "relative/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(map(c.macPath), c.expected) << c.macPath;
}

TEST(Root, UnmapsOnlyPathsInsideTheRoot) {
  testsupport::TemporaryRoot root;
  EXPECT_EQ(platform::Root::unmap(root.hostPath() + "/Library/x"), "/Library/x");
  EXPECT_EQ(platform::Root::unmap(root.hostPath()), "/");
  // Sharing the root's leading characters is not enough: the match must end at a slash or at the
  // end.
  EXPECT_EQ(platform::Root::unmap(root.hostPath() + "-other/x"), std::nullopt);
  EXPECT_EQ(platform::Root::unmap("/etc/passwd"), std::nullopt);
}

TEST(Root, TheEnvironmentNamesTheRootWhenNoTestOverridesIt) {
  setenv("QV_PLATFORM_ROOT", "/tmp/some-root/", 1);
  EXPECT_EQ(platform::Root::path(), "/tmp/some-root");
  EXPECT_EQ(map("/Library"), "/tmp/some-root/Library");
  unsetenv("QV_PLATFORM_ROOT");
  EXPECT_EQ(platform::Root::path(), "/");
  EXPECT_EQ(map("/Library/../x"), "/x");
  EXPECT_EQ(map("/Library/x"), "/Library/x");
  EXPECT_EQ(map("//Library"), "/Library");
}

}  // namespace
