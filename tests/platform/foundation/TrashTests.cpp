/*
 * Moves files, folders and links to the Trash below a temporary root and inspects what arrives on
 * disk. Each successful move is expected to put the item under files, and the first test also
 * reads the matching .trashinfo under info, which records the origin and the deletion time. Paths
 * given to Trash are those seen inside the root; root.host turns them into real paths for the
 * direct file system checks. The last test puts the Trash on another file system and blocks part
 * of the removal, to pin down what survives a half-finished move.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/NSPredicate.h"
#include "platform/foundation/Trash.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The user "ann" gets the uid of the running process, which is what makes her home the one that
// Trash::folder answers with.
class TrashTest : public ::testing::Test {
 protected:
  TrashTest() {
    fs::create_directories(root.host("/etc"));
    root.addUser("ann", getuid());
  }
  // A file that cannot be opened reads as an empty string, so tests that need to know whether a
  // file exists ask fs::exists instead.
  std::string read(const std::string& macPath) const {
    std::ifstream file(root.host(macPath));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testsupport::TemporaryRoot root;
  testsupport::ScopedTimeZone zone{"GMT"};
};

TEST_F(TrashTest, MovesItemsIntoTheFreedesktopLayoutWithTheirOrigin) {
  EXPECT_EQ(Trash::folder(), "/Users/ann/.local/share/Trash");
  root.writeFile("/Users/ann/My Notes/plan.txt", "first");
  auto trashed = Trash::trashItem("/Users/ann/My Notes/plan.txt");
  // This has to be a fatal check, since the result is dereferenced below.
  ASSERT_EQ(trashed, "/Users/ann/.local/share/Trash/files/plan.txt");
  EXPECT_FALSE(fs::exists(root.host("/Users/ann/My Notes/plan.txt")));
  EXPECT_EQ(read(*trashed), "first");
  const std::string info = read("/Users/ann/.local/share/Trash/info/plan.txt.trashinfo");
  // The pattern covers the whole info text. The space in the origin is percent-encoded as %20
  // while the slashes stay as they are.
  EXPECT_TRUE(NSPredicate::selfMatches("\\[Trash Info\\]\nPath=/Users/ann/My%20Notes/plan\\.txt\n"
                                       "DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")
                  .evaluate(info))
      << info;

  root.writeFile("/Users/ann/My Notes/plan.txt", "second");
  // The name is already taken in the Trash, so a number goes before the extension: "plan.txt"
  // becomes "plan 2.txt" and the first file is left alone.
  EXPECT_EQ(Trash::trashItem("/Users/ann/My Notes/plan.txt"), "/Users/ann/.local/share/Trash/files/plan 2.txt");
  fs::create_directories(root.host("/Users/ann/folder/inside"));
  EXPECT_EQ(Trash::trashItem("/Users/ann/folder"), "/Users/ann/.local/share/Trash/files/folder");
  EXPECT_TRUE(fs::is_directory(root.host("/Users/ann/.local/share/Trash/files/folder/inside")));
}

TEST_F(TrashTest, AMovedLinkIsTheLinkNotWhatItPointsTo) {
  root.writeFile("/Users/ann/target.txt", "kept");
  fs::create_symlink(root.host("/Users/ann/target.txt"), root.host("/Users/ann/link"));
  // An existence check that follows links would report this one as missing, although the link
  // itself can be moved.
  fs::create_symlink("/nowhere", root.host("/Users/ann/dangling"));
  EXPECT_EQ(Trash::trashItem("/Users/ann/link"), "/Users/ann/.local/share/Trash/files/link");
  EXPECT_TRUE(fs::is_symlink(root.host("/Users/ann/.local/share/Trash/files/link")));
  EXPECT_EQ(read("/Users/ann/target.txt"), "kept");
  EXPECT_TRUE(Trash::trashItem("/Users/ann/dangling")) << "a link that points nowhere is still an item";
}

TEST_F(TrashTest, AMissingItemIsAnErrorAndLeavesNoInfo) {
  std::string error;
  EXPECT_FALSE(Trash::trashItem("/Users/ann/absent", &error));
  EXPECT_NE(error.find("/Users/ann/absent"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(root.host("/Users/ann/.local/share/Trash/info/absent.trashinfo")));
}

// Sets the immutable flag of a folder for its lifetime (nothing in it can then be removed, even by
// root); `set` is false where the file system or the process cannot.
class ImmutableFolder {
 public:
  // Members are initialised in declaration order, so set is false and fd_ is open before the body
  // runs. The flag counts as set only if the open and both ioctl calls succeed.
  explicit ImmutableFolder(const std::string& hostPath) : fd_(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY)) {
    set = fd_ >= 0 && change(true);
  }
  // The flag is cleared through the descriptor, so that must happen before the close. Without it
  // the temporary root could not be deleted afterwards.
  ~ImmutableFolder() {
    if (set) change(false);
    if (fd_ >= 0) ::close(fd_);
  }
  bool set = false;

 private:
  bool change(bool on) {
    // The current flags are read first so that changing the one bit leaves the others as they
    // were.
    int flags = 0;
    if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  int fd_;
};

// Across file systems the item is copied, then removed: when its removal stops half-way, the copy
// in the Trash is all that is left of what went, so it stays there with its info.
TEST_F(TrashTest, AMoveAcrossFileSystemsThatCannotRemoveTheWholeItemKeepsTheCopy) {
  // mkdtemp overwrites the trailing X characters in place, hence the writable string; afterwards
  // it holds the name of the new directory.
  std::string otherFileSystem = "/dev/shm/trash-test-XXXXXX";
  if (!mkdtemp(otherFileSystem.data())) GTEST_SKIP() << "no /dev/shm";
  // Cleans up the directory on each way out of the test, including the skip further down, as it
  // lies outside the temporary root.
  struct Removed {
    std::string path;
    ~Removed() { fs::remove_all(path); }
  } removed{otherFileSystem};
  fs::create_directories(root.host("/Users/ann/.local/share"));
  // With the Trash folder linked to /dev/shm, a plain rename from the home fails when the two are
  // different file systems, which forces the copy.
  fs::create_symlink(otherFileSystem, root.host("/Users/ann/.local/share/Trash"));
  root.writeFile("/Users/ann/Box/Work/notes.txt", "kept");
  // The flag on Box protects its direct entries. notes.txt inside Work can still be deleted, but
  // Work itself cannot be taken out of Box, so the removal stops part of the way. The object is
  // local and is destroyed before the fixture's root, so the flag is gone when the root is cleaned
  // up.
  ImmutableFolder box(root.host("/Users/ann/Box"));
  if (!box.set) GTEST_SKIP() << "the file system or the process cannot make a folder immutable";

  std::string error;
  EXPECT_FALSE(Trash::trashItem("/Users/ann/Box/Work", &error));
  EXPECT_NE(error.find("/Users/ann/Box/Work"), std::string::npos) << error;
  EXPECT_EQ(read("/Users/ann/.local/share/Trash/files/Work/notes.txt"), "kept");
  // The newline in the search text makes sure the recorded path ends at Work.
  EXPECT_NE(read("/Users/ann/.local/share/Trash/info/Work.trashinfo").find("Path=/Users/ann/Box/Work\n"),
            std::string::npos);
}

}  // namespace
}  // namespace platform
