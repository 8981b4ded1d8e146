/*
 * Checks which folders an app gets for documents, library files and caches, inside and outside a
 * sandbox, and how bundle resources are found. A temporary root plays the Mac's disk and a scoped
 * bundle supplies the identifier or name; expected values are Mac paths, which `root.host` maps to
 * real ones. `AppDirectories` takes the sandbox state as an argument and can be tested repeatedly,
 * while the global functions keep what they first read and need separate processes.
 */
#include "Sources/QVKit/AppDirectories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVKit::AppDirectories;

class AppDirectoriesTest : public ::testing::Test {
 protected:
  // The home folder is looked up by user id, so the entry carries the id of whoever runs the tests
  // and gives `/Users/ann` on any machine.
  AppDirectoriesTest() { root.writeFile("/etc/passwd", "ann:x:" + std::to_string(getuid()) + ":20:Ann:/Users/ann:/bin/zsh\n"); }

  // False for a missing path as well as for a plain file, which the test with a file in the way
  // relies on.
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
  // Same order as `expected`, since the loop pairs the two by index.
  const std::string paths[] = {directories.documentPath(), directories.libraryPath(), directories.cachePath()};
  for (size_t index = 0; index < 3; ++index) {
    EXPECT_EQ(paths[index], expected[index]);
    // Nothing in the test creates these folders, so asking for a path has to create it.
    EXPECT_TRUE(isFolder(expected[index])) << expected[index];
  }
}

TEST_F(AppDirectoriesTest, SandboxedTheContainersFoldersAreUsedAsTheyAre) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  // In a sandbox the identifier is left out of the paths even though the bundle has one.
  const AppDirectories directories(true);
  EXPECT_EQ(directories.documentPath(), "/Users/ann/Documents");
  EXPECT_EQ(directories.libraryPath(), "/Users/ann/Library");
  EXPECT_EQ(directories.cachePath(), "/Users/ann/Library/Caches");
  EXPECT_TRUE(isFolder("/Users/ann/Documents"));
}

TEST_F(AppDirectoriesTest, WithoutAnIdentifierTheAppNameIsTheComponent) {
  testsupport::ScopedMainBundle named(root, {{"CFBundleName", "Voltmere"}});
  EXPECT_EQ(AppDirectories(false).cachePath(), "/Users/ann/Library/Caches/Voltmere");
  // This bundle takes over from `named`, which is still in scope. With neither identifier nor name
  // the component is dropped altogether; the bundle's file name is not used instead.
  testsupport::ScopedMainBundle nameless(root, {}, "/Applications/Nameless.app");
  EXPECT_EQ(AppDirectories(false).libraryPath(), "/Users/ann/Library");
  EXPECT_EQ(AppDirectories(false).documentPath(), "/Users/ann/Library/Application Support/Data");
}

TEST_F(AppDirectoriesTest, AFileInTheWayIsReturnedWithoutError) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  // The file occupies the very path the cache folder would take. The path is still returned and
  // the file left alone, so a returned path does not prove that a folder exists.
  root.writeFile("/Users/ann/Library/Caches/com.Tolvane.Voltmere", "a file");
  EXPECT_EQ(AppDirectories(false).cachePath(), "/Users/ann/Library/Caches/com.Tolvane.Voltmere");
  EXPECT_FALSE(isFolder("/Users/ann/Library/Caches/com.Tolvane.Voltmere"));
}

// The globals read the process's sandbox once, so each kind of process is a process of its own: a
// plain one is this test process, a sandboxed one a fresh run of this test program with the
// container variable set.
TEST_F(AppDirectoriesTest, APlainProcessKeepsItsFilesInFoldersNamedAfterItsIdentifier) {
  // An inherited container variable would send the globals down the sandbox branch, so the test
  // stops here instead of failing on each path.
  ASSERT_EQ(std::getenv("APP_SANDBOX_CONTAINER_ID"), nullptr) << "the tests run outside a sandbox";
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  EXPECT_EQ(QVKit::DocumentPath(), "/Users/ann/Library/Application Support/com.Tolvane.Voltmere/Data");
  EXPECT_EQ(QVKit::LibraryPath(), "/Users/ann/Library/com.Tolvane.Voltmere");
  EXPECT_EQ(QVKit::CachePath(), "/Users/ann/Library/Caches/com.Tolvane.Voltmere");
  // A plain process must not leave the container's folder behind.
  EXPECT_FALSE(isFolder("/Users/ann/Documents"));
}

TEST_F(AppDirectoriesTest, ASandboxedProcessUsesItsContainersFolders) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, whose globals are not yet read
  // Set before the child starts, so that the child inherits it.
  testsupport::ScopedEnvironmentVariable container("APP_SANDBOX_CONTAINER_ID", "com.Tolvane.Voltmere");
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere"}});
  // The child reports through its exit code because failed expectations inside it would not reach
  // the parent. The paths are requested first, as that is what creates the folders checked
  // afterwards.
  EXPECT_EXIT(
      {
        const bool containers = QVKit::DocumentPath() == "/Users/ann/Documents" &&
                                QVKit::LibraryPath() == "/Users/ann/Library" &&
                                QVKit::CachePath() == "/Users/ann/Library/Caches";
        const bool noIdentifierFolder = !isFolder("/Users/ann/Library/Application Support/com.Tolvane.Voltmere");
        std::exit(containers && noIdentifierFolder && isFolder("/Users/ann/Documents") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AppIsSanbox, AnyContainerVariableCounts) {
  // The variable's presence decides, not its value: empty counts, while a similar name does not.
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
  // The extension is part of the name, and a name that climbs out of the resources folder finds
  // nothing.
  EXPECT_EQ(QVKit::BundlePath("Helper"), std::nullopt);
  EXPECT_EQ(QVKit::BundlePath("../Info.plist"), std::nullopt);
}

}  // namespace
