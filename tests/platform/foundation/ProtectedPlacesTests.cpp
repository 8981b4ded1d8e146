/*
 * These tests check which paths count as protected and what an open of them answers before and
 * after the all-files privacy grant. Each test works in its own temporary root: files are written
 * there by their macOS paths, the grant is switched in that root, and openError passes the same
 * paths to posixOpen. A refusal shows as EPERM, which keeps it apart from ENOENT for a file that
 * does not exist.
 */
#include "platform/foundation/ProtectedPlaces.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/SearchPaths.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// The root is a member, so every test starts with a fresh one and no grant carries over from an
// earlier test.
class ProtectedPlacesTest : public ::testing::Test {
 protected:
  // The open's answer: 0 when it opened, else its errno.
  int openError(const std::string& macPath) const {
    errno = 0;
    // O_NONBLOCK keeps the open from waiting if the path names a FIFO, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    int descriptor = posixOpen(macPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // errno is read before anything else runs, since a later call could overwrite it.
    if (descriptor == -1) return errno;
    ::close(descriptor);
    return 0;
  }

  testsupport::TemporaryRoot root_;
};

const char* const protectedFiles[] = {
    "/Users/alice/Library/Safari/Bookmarks.plist",
    "/Users/alice/Library/Mail/V10/MailData/Envelope Index",
    "/Users/alice/Library/Messages/chat.db",
    "/Users/alice/Library/Application Support/com.apple.TCC/TCC.db",
    "/Users/bob/Library/Safari/CloudTabs.db",
    "/Library/Preferences/com.apple.TimeMachine.plist",
    "/Library/Application Support/com.apple.TCC/TCC.db",
};

TEST_F(ProtectedPlacesTest, ProtectedFilesAreRefusedWithoutTheGrantAndOpenWithIt) {
  for (const char* path : protectedFiles) root_.writeFile(path, "x");
  testsupport::setPrivacyGrant(root_, kTCCServiceSystemPolicyAllFiles, false);
  for (const char* path : protectedFiles) {
    EXPECT_TRUE(isProtectedPlace(path)) << path;
    EXPECT_EQ(openError(path), EPERM) << path;
  }
  EXPECT_EQ(openError("/Users/alice/Library/Safari"), EPERM) << "the folder itself too";
  testsupport::setPrivacyGrant(root_, kTCCServiceSystemPolicyAllFiles, true);
  for (const char* path : protectedFiles) EXPECT_EQ(openError(path), 0) << path;
}

// The refusal comes before the lookup: without the grant a missing file answers EPERM, and with it
// the same path answers ENOENT.
TEST_F(ProtectedPlacesTest, AMissingProtectedFileIsRefusedAsWellAsOneThatIsThere) {
  EXPECT_EQ(openError("/Users/alice/Library/Safari/CloudTabs.db"), EPERM);
  testsupport::setPrivacyGrant(root_, kTCCServiceSystemPolicyAllFiles, true);
  EXPECT_EQ(openError("/Users/alice/Library/Safari/CloudTabs.db"), ENOENT);
}

// Places match by whole path components, not by leading text: "SafariTechnologyPreview" begins
// with "Safari" but is another folder, and ".plist.bak" is another file.
TEST_F(ProtectedPlacesTest, NeighboursOfProtectedPlacesAreNot) {
  for (const char* path : {"/Users/alice/Library/SafariTechnologyPreview/a", "/Users/alice/Library/Preferences/a.plist",
                           "/Library/Preferences/com.apple.TimeMachine.plist.bak", "/Users/alice/Safari/a",
                           "/Library/Application Support/com.apple.TCCd/a"}) {
    root_.writeFile(path, "x");
    EXPECT_FALSE(isProtectedPlace(path)) << path;
    EXPECT_EQ(openError(path), 0) << path;
  }
}

TEST_F(ProtectedPlacesTest, OtherNamesForAProtectedPlaceAreRefusedToo) {
  root_.writeFile("/Users/alice/Library/Safari/Bookmarks.plist", "x");
  std::filesystem::create_symlink(root_.host("/Users/alice/Library/Safari"), root_.host("/Users/alice/Desktop"));
  EXPECT_EQ(openError("/Users/alice/Desktop/Bookmarks.plist"), EPERM) << "through a link";
  // Documents is never created here, so the refusal does not depend on each folder along the way
  // existing.
  EXPECT_EQ(openError("/Users/alice/Documents/../Library/Safari/Bookmarks.plist"), EPERM) << "through ..";
  EXPECT_EQ(openError("/Users/alice//Library/./Safari/Bookmarks.plist"), EPERM) << "through . and //";
}

TEST_F(ProtectedPlacesTest, TheProcessHomeCountsWhereverItIs) {
  // Without a user-database entry the process's home is $HOME.
  testsupport::ScopedEnvironmentVariable home("HOME", "/private/var/home");
  // Both checks below rest on this home, so the test stops here if it is not in effect.
  ASSERT_EQ(NSHomeDirectory(), "/private/var/home");
  EXPECT_TRUE(isProtectedPlace("/private/var/home/Library/Messages/chat.db"));
  EXPECT_FALSE(isProtectedPlace("/private/var/other/Library/Messages/chat.db"));
}

}  // namespace
}  // namespace platform
