/*
 * Checks that the file manager removes and creates items under a temporary root, looking at the
 * results through the host's own file functions. Removal must take a link without touching its
 * target, and creation must leave either a complete file or nothing behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened also reads as "", so an empty result alone doesn't show that the
// file exists.
std::string contentsOf(const std::string& hostPath) {
  std::ifstream file(hostPath);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(FileManagerItemsTest, RemovesItemsAndLinksButNeverFollowsALink) {
  testsupport::TemporaryRoot root;
  const FileManager& files = FileManager::defaultManager();
  root.writeFile("/data/folder/deep/file", "x");
  root.writeFile("/data/elsewhere/kept", "kept");
  // The link leads to a folder with a file in it, so following the link on removal would show up
  // as lost contents.
  fs::create_directory_symlink(root.host("/data/elsewhere"), root.host("/data/link"));
  EXPECT_TRUE(files.removeItem("/data/link"));
  EXPECT_EQ(contentsOf(root.host("/data/elsewhere/kept")), "kept");
  EXPECT_TRUE(files.removeItem("/data/folder"));
  EXPECT_FALSE(fs::exists(root.host("/data/folder")));
  std::string error;
  // The folder is already gone, so removing it again must fail, with a message that names the
  // path.
  EXPECT_FALSE(files.removeItem("/data/folder", &error));
  EXPECT_NE(error.find("/data/folder"), std::string::npos) << error;
}

TEST(FileManagerItemsTest, CreatesFilesWholeWithTheirAttributes) {
  testsupport::TemporaryRoot root;
  const FileManager& files = FileManager::defaultManager();
  fs::create_directories(root.host("/data"));
  ASSERT_TRUE(files.createFile("/data/empty", std::nullopt, std::nullopt));
  EXPECT_EQ(contentsOf(root.host("/data/empty")), "");
  ASSERT_TRUE(files.createFile(
      "/data/empty", Bytes{'h', 'i'},
      Value::Dict{{"NSFilePosixPermissions", 0600}, {"NSFileModificationDate", Date::fromUnixTime(1000000000)}}));
  EXPECT_EQ(contentsOf(root.host("/data/empty")), "hi") << "an existing file gets the new contents";
  struct stat info {};
  ASSERT_EQ(stat(root.host("/data/empty").c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and keeps the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_mtime, 1000000000);
  EXPECT_FALSE(files.createFile("/missing/folder/file", std::nullopt, std::nullopt));
  fs::create_directories(root.host("/data/dir"));
  EXPECT_FALSE(files.createFile("/data/dir", Bytes{'x'}, std::nullopt)) << "a folder is not replaced";
  // Counts names that begin with a dot, after creations that worked and one in this folder that
  // was refused, so both outcomes have to tidy up.
  size_t leftovers = 0;
  for (const auto& entry : fs::directory_iterator(root.host("/data")))
    leftovers += entry.path().filename().string().starts_with(".");
  EXPECT_EQ(leftovers, 0u) << "no temporary file stays behind";
}

}  // namespace
}  // namespace platform
