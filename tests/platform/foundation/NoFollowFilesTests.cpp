/*
 * Reads, looks at and exclusively creates files by simulated-Mac path, and checks that symbolic
 * links below the root are refused rather than followed. Each test lays out real files through
 * root_, then hands the Mac path, not the host path, to the functions under test. A read ends as
 * read, missing or refused, and the look must give the same answer through its two flags. The
 * overridden root is shared state, so the test that changes it sets it back.
 */
#include "platform/foundation/NoFollowFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/Root.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using Status = NoFollowRead::Status;

class NoFollowFilesTest : public ::testing::Test {
 protected:
  Status statusOf(const std::string& macPath, std::size_t maxSize = 100) {
    return readRegularFileNoFollow(macPath, maxSize).status;
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(NoFollowFilesTest, ReadsARegularFileWithinTheLimit) {
  root_.writeFile("/Users/bob/file", "hello");
  // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
  auto read = readRegularFileNoFollow("/Users/bob/file", 5);
  EXPECT_EQ(read.status, Status::read);
  EXPECT_EQ(read.contents, (Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(statusOf("/Users/bob/file", 4), Status::refused);
  root_.writeFile("/Users/bob/empty", "");
  EXPECT_EQ(statusOf("/Users/bob/empty"), Status::read);
}

// The read and the look answer alike, also when the root itself is reached through a link.
TEST_F(NoFollowFilesTest, RefusesLinksAndAnythingButARegularFile) {
  namespace fs = std::filesystem;
  root_.writeFile("/etc/secret", "root's");
  root_.writeFile("/Users/bob/real/file", "x");
  // Link targets are host paths because the kernel resolves them knowing nothing of the root; a
  // Mac path here would lead to the host's own /etc.
  fs::create_symlink(root_.host("/etc/secret"), root_.host("/Users/bob/link"));
  fs::create_symlink(root_.host("/etc"), root_.host("/Users/bob/folder"));
  fs::create_symlink(root_.host("/nowhere"), root_.host("/Users/bob/dangling"));
  ASSERT_EQ(mkfifo(root_.host("/Users/bob/fifo").c_str(), 0600), 0);
  fs::create_directories(root_.host("/Users/bob/directory"));
  const std::string linkedRoot = root_.hostPath() + "-linked";
  fs::create_symlink(root_.hostPath(), linkedRoot);

  struct Case {
    const char* path;
    Status status;
  };
  // The same secret is refused through the linked folder but read through the dot-dot path, since
  // /Users/bob/../../etc/secret reduces to /etc/secret and then crosses no link.
  const std::vector<Case> cases{
      {"/Users/bob/link", Status::refused},     {"/Users/bob/folder/secret", Status::refused},
      {"/Users/bob/dangling", Status::refused}, {"/Users/bob/fifo", Status::refused},
      {"/Users/bob/directory", Status::refused}, {"/Users/bob/real/file", Status::read},
      {"/Users/bob/missing", Status::missing},  {"/Users/nobody/missing", Status::missing},
      {"/Users/bob/../../etc/secret", Status::read}, {"/", Status::refused},
      {"relative", Status::refused},
  };
  // The second round reaches the root through a link, which must change no answer: only links
  // below the root count.
  for (const std::string& rootPath : {root_.hostPath(), linkedRoot}) {
    Root::overrideForTesting(rootPath);
    for (const auto& testCase : cases) {
      SCOPED_TRACE(rootPath + " " + testCase.path);
      EXPECT_EQ(statusOf(testCase.path), testCase.status);
      auto look = lookAtRegularFileNoFollow(testCase.path, 100);
      EXPECT_EQ(look.found, testCase.status == Status::read);
      EXPECT_EQ(look.missing, testCase.status == Status::missing);
      if (look.found) {
        EXPECT_EQ(look.identity, readRegularFileNoFollow(testCase.path, 100).identity);
      }
    }
  }
  Root::overrideForTesting(root_.hostPath());
  fs::remove(linkedRoot);
}

TEST_F(NoFollowFilesTest, CreatesOnlyWhereNothingIs) {
  namespace fs = std::filesystem;
  fs::create_directories(root_.host("/Users/bob/Data"));
  fs::create_directories(root_.host("/elsewhere"));
  fs::create_symlink(root_.host("/elsewhere"), root_.host("/Users/bob/Linked"));
  // An ordinary creating open would follow this link and make /elsewhere/target, so the end of the
  // test checks the target as well as the result.
  fs::create_symlink(root_.host("/elsewhere/target"), root_.host("/Users/bob/Data/dangling"));

  EXPECT_TRUE(createFileExclusivelyNoFollow("/Users/bob/Data/new", 0644));
  EXPECT_EQ(statusOf("/Users/bob/Data/new"), Status::read);
  EXPECT_FALSE(createFileExclusivelyNoFollow("/Users/bob/Data/new", 0644)) << "already there";
  EXPECT_FALSE(createFileExclusivelyNoFollow("/Users/bob/Data/dangling", 0644));
  EXPECT_FALSE(createFileExclusivelyNoFollow("/Users/bob/Linked/new", 0644));
  EXPECT_FALSE(createFileExclusivelyNoFollow("/Users/bob/Missing/new", 0644));
  EXPECT_FALSE(fs::exists(root_.host("/elsewhere/target")));
  EXPECT_FALSE(fs::exists(root_.host("/elsewhere/new")));
}

}  // namespace
}  // namespace platform
