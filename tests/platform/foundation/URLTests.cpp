/*
 * Checks how file URLs normalize paths, how they learn that a path is a directory, and what
 * resourceValues reports about items on disk. Cases that pass an explicit directory flag work on
 * path text alone. Those that omit it need a live TemporaryRoot, because the answer then comes
 * from the file system. Paths given to URL are the platform's, and root.host turns one into the
 * real location beneath the temporary directory.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(URL, FileURLsKeepAnAbsolutePathWithoutTrailingSlash) {
  // Normalizing happens on construction: "/A//B/c.txt/" loses the doubled slash and the trailing
  // one. The explicit false outweighs that trailing slash, so this is no directory path.
  URL url = URL::fileURLWithPath("/A//B/c.txt/", false);
  EXPECT_EQ(url.path(), "/A/B/c.txt");
  EXPECT_FALSE(url.hasDirectoryPath());
  EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "A", "B", "c.txt"}));
  EXPECT_EQ(url.lastPathComponent(), "c.txt");
  EXPECT_EQ(url.pathExtension(), "txt");
  EXPECT_EQ(URL::fileURLWithPath("/", true).pathComponents(), std::vector<std::string>{"/"});
  // A leading dot marks a hidden name rather than an extension, so ".profile" has none.
  EXPECT_EQ(URL::fileURLWithPath("/A/.profile", false).pathExtension(), "");
}

TEST(URL, TheFileSystemDecidesWhetherAPathIsADirectory) {
  testsupport::TemporaryRoot root;
  std::filesystem::create_directories(root.host("/A/B"));
  root.writeFile("/A/file", "x");
  EXPECT_TRUE(URL::fileURLWithPath("/A/B").hasDirectoryPath());
  EXPECT_FALSE(URL::fileURLWithPath("/A/file").hasDirectoryPath());
  // With nothing on disk to ask, the spelling decides: a missing path is a directory just when it
  // ends in a slash.
  EXPECT_FALSE(URL::fileURLWithPath("/A/missing").hasDirectoryPath());
  EXPECT_TRUE(URL::fileURLWithPath("/A/missing/").hasDirectoryPath());
}

TEST(URL, ParentsAndStandardizing) {
  EXPECT_EQ(URL::fileURLWithPath("/A/B", true).deletingLastPathComponent().path(), "/A");
  EXPECT_EQ(URL::fileURLWithPath("/A", true).deletingLastPathComponent().path(), "/");
  // As the platform: the parent of the top is "/..", which standardizes back to the top.
  URL aboveTop = URL::fileURLWithPath("/", true).deletingLastPathComponent();
  EXPECT_EQ(aboveTop.path(), "/..");
  EXPECT_EQ(aboveTop.standardizedFileURL().path(), "/");
  // Standardizing drops "." and lets ".." cancel the component before it, so "/A/./B/../C" becomes
  // "/A/C". A ".." at the top has nothing to cancel and disappears.
  EXPECT_EQ(URL::fileURLWithPath("/A/./B/../C", false).standardizedFileURL().path(), "/A/C");
  EXPECT_EQ(URL::fileURLWithPath("/../../A", false).standardizedFileURL().path(), "/A");
}

TEST(URL, ResourceValuesTellDirectoriesAndPackages) {
  testsupport::TemporaryRoot root;
  std::filesystem::create_directories(root.host("/Applications/Tool.app/Contents"));
  std::filesystem::create_directories(root.host("/Applications/Other.APP"));
  std::filesystem::create_directories(root.host("/Users/Shared/Plain.folder"));
  std::filesystem::create_directories(root.host("/Library/Tool.framework"));
  root.writeFile("/Users/Shared/notes.app", "a file named like a package");
  // The link's target is a host path too, so it resolves on the real disk. The row for Link.app
  // still expects neither directory nor package, which shows that the link itself is described and
  // not followed.
  std::filesystem::create_directory_symlink(root.host("/Applications/Tool.app"), root.host("/Users/Shared/Link.app"));

  struct Case {
    const char* path;
    bool readable, isDirectory, isPackage;
  };
  // A package needs both a real directory and a package extension, matched without regard to case.
  // Plain.folder and Tool.framework fail on the extension, notes.app on being a file.
  const Case cases[] = {
      {"/Applications/Tool.app", true, true, true},
      {"/Applications/Other.APP", true, true, true},
      {"/Users/Shared/Plain.folder", true, true, false},
      {"/Library/Tool.framework", true, true, false},
      {"/Users/Shared/notes.app", true, false, false},
      {"/Users/Shared/Link.app", true, false, false},
      {"/Users/Shared/missing.app", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto values = URL::fileURLWithPath(c.path).resourceValues();
    ASSERT_EQ(values.has_value(), c.readable);
    // Reached without values just for the row that expects none, since the assertion above ends
    // the test on a mismatch.
    if (!values) continue;
    EXPECT_EQ(values->isDirectory, c.isDirectory);
    EXPECT_EQ(values->isPackage, c.isPackage);
  }
}

}  // namespace
}  // namespace platform
