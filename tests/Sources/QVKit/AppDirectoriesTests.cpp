#include "Sources/QVKit/AppDirectories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVKit::AppDirectories;

class AppDirectoriesTest : public ::testing::Test {
 protected:
  AppDirectoriesTest() { root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n"); }

  bool isFolder(const std::string& macPath) const { return std::filesystem::is_directory(root.host(macPath)); }

  testsupport::TemporaryRoot root;
};

TEST_F(AppDirectoriesTest, NotSandboxedTheFoldersCarryTheIdentifier) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  const AppDirectories directories(false);
  const std::string expected[] = {
      "/Users/ann/Library/Application Support/com.Tolvane.Voltmere/Data",
      "/Users/ann/Library/com.Tolvane.Voltmere",
      "/Users/ann/Library/Caches/com.Tolvane.Voltmere",
  };
  const std::string paths[] = {directories.documentPath(), directories.libraryPath(), directories.cachePath()};
  for (size_t index = 0; index < 3; ++index) {
    EXPECT_EQ(paths[index], expected[index]);
    EXPECT_TRUE(isFolder(expected[index])) << expected[index];
  }
}

TEST_F(AppDirectoriesTest, SandboxedTheContainersFoldersAreUsedAsTheyAre) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  const AppDirectories directories(true);
  EXPECT_EQ(directories.documentPath(), "/Users/ann/Documents");
  EXPECT_EQ(directories.libraryPath(), "/Users/ann/Library");
  EXPECT_EQ(directories.cachePath(), "/Users/ann/Library/Caches");
  EXPECT_TRUE(isFolder("/Users/ann/Documents"));
}

TEST_F(AppDirectoriesTest, WithoutAnIdentifierTheAppNameIsTheComponent) {
  testsupport::ScopedMainBundle named(root, {{"CFBundleName", "Voltmere"}});
  EXPECT_EQ(AppDirectories(false).cachePath(), "/Users/ann/Library/Caches/Voltmere");
  testsupport::ScopedMainBundle nameless(root, {}, "/Applications/Nameless.app");
  EXPECT_EQ(AppDirectories(false).libraryPath(), "/Users/ann/Library");
  EXPECT_EQ(AppDirectories(false).documentPath(), "/Users/ann/Library/Application Support/Data");
}

TEST_F(AppDirectoriesTest, AFileInTheWayIsReturnedWithoutError) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  root.writeFile("/Users/ann/Library/Caches/com.Tolvane.Voltmere", "a file");
  EXPECT_EQ(AppDirectories(false).cachePath(), "/Users/ann/Library/Caches/com.Tolvane.Voltmere");
  EXPECT_FALSE(isFolder("/Users/ann/Library/Caches/com.Tolvane.Voltmere"));
}

TEST_F(AppDirectoriesTest, TheGlobalsFollowTheProcessSandbox) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  EXPECT_EQ(QVKit::DocumentPath(), AppDirectories(QVKit::AppIsSanbox()).documentPath());
  EXPECT_EQ(QVKit::LibraryPath(), AppDirectories(QVKit::AppIsSanbox()).libraryPath());
  EXPECT_EQ(QVKit::CachePath(), AppDirectories(QVKit::AppIsSanbox()).cachePath());
}

TEST(AppIsSanbox, AnyContainerVariableCounts) {
  EXPECT_TRUE(QVKit::isSandboxEnvironment({{"APP_SANDBOX_CONTAINER_ID", ""}}));
  EXPECT_TRUE(QVKit::isSandboxEnvironment({{"APP_SANDBOX_CONTAINER_ID", "com.Tolvane.Voltmere"}}));
  EXPECT_FALSE(QVKit::isSandboxEnvironment({{"APP_SANDBOX", "1"}}));
  EXPECT_FALSE(QVKit::isSandboxEnvironment({}));
}

TEST(BundlePath, FindsAResourceByItsWholeFileName) {
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  bundle.writeResource("Helper.plist", "<plist/>");
  EXPECT_EQ(QVKit::BundlePath("Helper.plist"), "/Applications/Test.app/Contents/Resources/Helper.plist");
  EXPECT_EQ(QVKit::BundlePath("Helper"), std::nullopt);
  EXPECT_EQ(QVKit::BundlePath("../Info.plist"), std::nullopt);
}

}  // namespace
