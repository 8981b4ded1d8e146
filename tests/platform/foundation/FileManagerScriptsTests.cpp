// The application's scripts folder and copying items, on a fresh simulated Mac.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::FileManager;

// The user is registered under the uid of the test process, which ties the expected paths to
// /Users/ann. Each test gets a new root, so no folder is left over from an earlier one.
class ScriptsFolderTest : public ::testing::Test {
 protected:
  ScriptsFolderTest() { root_.addUser("ann", getuid()); }
  testsupport::TemporaryRoot root_;
};

TEST_F(ScriptsFolderTest, IsTheApplicationsFolderUnderTheUsersLibraryMadeWhenMissing) {
  // The identifier given here becomes the last folder of the expected path.
  testsupport::ScopedMainBundle bundle(root_, {{"CFBundleIdentifier", "com.example.app"}});
  auto folder = FileManager::defaultManager().applicationScriptsDirectory();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->path(), "/Users/ann/Library/Application Scripts/com.example.app");
  EXPECT_TRUE(folder->hasDirectoryPath());
  EXPECT_TRUE(std::filesystem::is_directory(root_.host(folder->path())));
  // The first call has made the folder, so this one meets an existing folder and must still give
  // an equal result instead of failing.
  EXPECT_EQ(FileManager::defaultManager().applicationScriptsDirectory(), folder) << "an existing one is kept";
}

TEST_F(ScriptsFolderTest, NoIdentifierOrAFileInTheWayIsAnError) {
  std::string error;
  {
    // The inner scope takes the nameless bundle down before the next bundle is installed.
    testsupport::ScopedMainBundle bundle(root_, {{"CFBundleName", "Nameless"}});
    EXPECT_FALSE(FileManager::defaultManager().applicationScriptsDirectory(&error));
    EXPECT_EQ(error, "The application has no bundle identifier.");
  }
  testsupport::ScopedMainBundle bundle(root_, {{"CFBundleIdentifier", "com.example.app"}});
  // A plain file sits where the parent folder belongs, so com.example.app cannot be made beneath
  // it.
  root_.writeFile("/Users/ann/Library/Application Scripts", "a file");
  EXPECT_FALSE(FileManager::defaultManager().applicationScriptsDirectory(&error));
  EXPECT_NE(error.find("/Users/ann/Library/Application Scripts/com.example.app"), std::string::npos) << error;
}

TEST(FileManagerCopy, CopiesFilesAndFoldersOnlyWhereNothingIs) {
  testsupport::TemporaryRoot root;
  root.writeFile("/a/file.scpt", "one");
  root.writeFile("/a/folder/inner", "two");
  auto& files = FileManager::defaultManager();
  std::string error;
  EXPECT_TRUE(files.copyItem("/a/file.scpt", "/b.scpt", &error)) << error;
  EXPECT_TRUE(files.copyItem("/a/folder", "/copied", &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(root.host("/copied/inner")));
  // This repeats the copy that succeeded above. The target now exists, so it must be refused
  // rather than overwritten.
  EXPECT_FALSE(files.copyItem("/a/file.scpt", "/b.scpt", &error)) << "something is there";
  EXPECT_EQ(error, "File exists: /b.scpt");
  // Here the target is free and the source is missing, so the error names the source, where the
  // refusal above names the target.
  EXPECT_FALSE(files.copyItem("/a/missing", "/c", &error));
  EXPECT_EQ(error, "No such file or directory: /a/missing");
}

}  // namespace
