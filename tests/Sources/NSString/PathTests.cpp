/*
 * Checks path handling on strings: joining, splitting, extensions, URL parsing, and the cleaning
 * up of paths. Most cases are plain tables compared field by field and touch no files. Home
 * folders and symbolic links do depend on the file system, so the last test first builds a user
 * and several links under a temporary root.
 */
#include "Sources/NSString/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TemporaryRoot.h"

namespace NSString {
namespace {

struct JoinCase {
  std::string path, component, joined;
};

TEST(PathTest, AppendingPathComponent) {
  // Exactly one slash ends up between the parts, whichever side brings it; repeated and trailing
  // slashes go as well, and an empty side adds none.
  const JoinCase cases[] = {
      {"/Users/a/Library/Application Support/com.Tolvane.Voltmere/Data", "BatteryConfig.plist",
       "/Users/a/Library/Application Support/com.Tolvane.Voltmere/Data/BatteryConfig.plist"},
      {"/folder/", "name", "/folder/name"},
      {"/folder", "/name", "/folder/name"},
      {"/", "name", "/name"},
      {"", "name", "name"},
      {"/folder", "", "/folder"},
      {"/a//b/", "c//d/", "/a/b/c/d"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(appendingPathComponent(c.path, c.component), c.joined) << c.path << " + " << c.component;
}

// The fields are filled by position in the table below, so their order must match the rows.
struct PartsCase {
  std::string path, last, extension, withoutExtension, parent;
  std::vector<std::string> components;
};

TEST(PathTest, ComponentsAndExtensions) {
  // Only the last extension counts, so b.tar.gz yields gz, and a leading dot as in .profile starts
  // no extension. A trailing slash is ignored by the other functions but appears in the components
  // as a final "/".
  const PartsCase cases[] = {
      {"/a/b.txt", "b.txt", "txt", "/a/b", "/a", {"/", "a", "b.txt"}},
      {"/a/b.tar.gz/", "b.tar.gz", "gz", "/a/b.tar", "/a", {"/", "a", "b.tar.gz", "/"}},
      {"/a/.profile", ".profile", "", "/a/.profile", "/a", {"/", "a", ".profile"}},
      {"name", "name", "", "name", "", {"name"}},
      {"/", "/", "", "/", "/", {"/"}},
      {"/top", "top", "", "/top", "/", {"/", "top"}},
      {"", "", "", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(lastPathComponent(c.path), c.last);
    EXPECT_EQ(pathExtension(c.path), c.extension);
    EXPECT_EQ(deletingPathExtension(c.path), c.withoutExtension);
    EXPECT_EQ(deletingLastPathComponent(c.path), c.parent);
    EXPECT_EQ(pathComponents(c.path), c.components);
  }
  EXPECT_EQ(appendingPathExtension("/a/b", "plist"), "/a/b.plist");
  EXPECT_EQ(appendingPathExtension("/a/b/", "plist"), "/a/b.plist");
  // There is no file name to extend in an empty path or the root, and an extension holding a slash
  // would add a path level, so the result is empty.
  EXPECT_FALSE(appendingPathExtension("", "plist"));
  EXPECT_FALSE(appendingPathExtension("/", "plist"));
  EXPECT_FALSE(appendingPathExtension("/a", "p/list"));
}

TEST(PathTest, UrlParsesTheTextOrGivesNone) {
  struct Case {
    std::string text;
    std::optional<std::string> scheme;  // of the parsed URL
    std::string path;
    bool parses;
  };
  // The path comes out percent-decoded, %20 becoming a blank, while absoluteString must give back
  // the text as it was; a broken escape such as %zz makes the whole parse fail.
  const Case cases[] = {
      {"voltmere://", "voltmere", "", true},
      {"https://example.com/a%20b?q=1", "https", "/a b", true},
      {"/Users/ann/file.txt", std::nullopt, "/Users/ann/file.txt", true},
      {"", std::nullopt, "", false},
      {"not a url", std::nullopt, "", false},
      {"https://example.com/%zz", std::nullopt, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = url(c.text);
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (!parsed) continue;
    EXPECT_EQ(parsed->absoluteString(), c.text);
    EXPECT_EQ(parsed->scheme(), c.scheme);
    EXPECT_EQ(parsed->path(), c.path);
  }
}

TEST(PathTest, StandardizingAndResolvingLinksOnTheSimulatedMac) {
  testsupport::TemporaryRoot root;
  std::filesystem::create_directories(root.host("/etc"));  // addUser appends to an existing folder only
  root.addUser("tester", getuid());
  std::filesystem::create_directories(root.host("/Volumes/Data/real"));
  // The target is written as a path inside the simulated root, without the host prefix, so
  // resolving must look it up there and return it in the same form.
  std::filesystem::create_symlink("/Volumes/Data/real", root.host("/Volumes/Data/link"));
  std::filesystem::create_symlink("Data/real", root.host("/Volumes/relative"));
  std::filesystem::create_symlink("loop", root.host("/Volumes/loop"));

  EXPECT_EQ(standardizingPath("~/Documents/./x/../y/"), "/Users/tester/Documents/y");
  // A user that does not exist leaves the text unchanged.
  EXPECT_EQ(standardizingPath("~nobody-here/x"), "~nobody-here/x");
  EXPECT_EQ(standardizingPath("/../a/./b//c"), "/a/b/c");
  // In a relative path the ".." stays, though in an absolute one it removes the folder before it.
  EXPECT_EQ(standardizingPath("./a/../b"), "a/../b");
  EXPECT_EQ(resolvingSymlinksInPath("/Volumes/Data/link/file"), "/Volumes/Data/real/file");
  // The link is followed before ".." is applied: /Volumes/relative becomes /Volumes/Data/real, its
  // parent is /Volumes/Data, and adding real/x gives the result. Dropping "relative/.." as text
  // would give /Volumes/real/x.
  EXPECT_EQ(resolvingSymlinksInPath("/Volumes/relative/../real/x"), "/Volumes/Data/real/x");
  // A link that points to itself cannot be resolved, so the path comes back as given.
  EXPECT_EQ(resolvingSymlinksInPath("/Volumes/loop/x"), "/Volumes/loop/x");
  EXPECT_EQ(fileUrl("/Volumes/Data/real").path(), "/Volumes/Data/real");
}

}  // namespace
}  // namespace NSString
