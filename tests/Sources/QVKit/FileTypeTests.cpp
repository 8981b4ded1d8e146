/*
 * Checks directory and package tests, type matching, and the search for a common directory. The
 * fixture builds a small file tree under a temporary root, and the functions are then given Mac
 * paths that resolve inside it. One table of type cases serves three tests, so matching by
 * identifier, by identifier on an older system version and by UTType must agree. Path and URL
 * overloads are likewise held to the same answers.
 */
#include "Sources/QVKit/FileType.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/UTTypeFunctions.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::URL;
using platform::UTType;

// The tree is rebuilt for each test. Tests use the Mac paths, and root.host turns them into host
// paths wherever the standard library touches the disk.
class FileTypes : public ::testing::Test {
 protected:
  FileTypes() {
    makeDirectory("/Applications/Tool.app/Contents/MacOS");
    makeDirectory("/A/B/C");
    makeDirectory("/A/D");
    // Differs from /A/B only in case, so the host file system must be case-sensitive for the two
    // to be separate directories.
    makeDirectory("/A/b");
    makeDirectory("/Users/Shared/Plain");
    root.writeFile("/A/B/c.txt", "text");
    root.writeFile("/Users/Shared/notes.txt", "text");
    root.writeFile("/Users/Shared/PHOTO.JPG", "jpeg");
    root.writeFile("/Users/Shared/README", "no extension");
    root.writeFile("/Users/Shared/data.xyz", "unknown extension");
    root.writeFile("/Users/Shared/.profile", "a dot file");
    // One link leads to a plain directory and one to a package, which lets the tests tell
    // following a link from looking at it.
    std::filesystem::create_directory_symlink(root.host("/Users/Shared/Plain"), root.host("/Users/Shared/PlainLink"));
    std::filesystem::create_directory_symlink(root.host("/Applications/Tool.app"), root.host("/Users/Shared/Tool.app"));
  }

  // Makes missing parents as well: /A/B/C also creates /A and /A/B, where c.txt is written later.
  void makeDirectory(const std::string& macPath) { std::filesystem::create_directories(root.host(macPath)); }

  testsupport::TemporaryRoot root;
};

TEST_F(FileTypes, DirectoriesAndPackages) {
  struct Case {
    const char* path;
    bool isDirectory, isPackage, isDirectoryNotPackage;
  };
  // The last column holds when the first does and the second does not. A missing path is false in
  // all three.
  const Case cases[] = {
      {"/Users/Shared/missing", false, false, false},
      {"/Applications/Tool.app", true, true, false},
      {"/Applications/Tool.app/Contents", true, false, true},
      {"/Users/Shared/Plain", true, false, true},
      {"/Users/Shared/notes.txt", false, false, false},
      {"/Users/Shared/PlainLink", true, false, true},
      // The directory test follows the link; the package test looks at the link itself.
      {"/Users/Shared/Tool.app", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(QVKit::IsDirectory(c.path), c.isDirectory);
    EXPECT_EQ(QVKit::IsPackage(c.path), c.isPackage);
    EXPECT_EQ(QVKit::IsDirectoryNotPackage(c.path), c.isDirectoryNotPackage);
    URL url = URL::fileURLWithPath(c.path);
    EXPECT_EQ(QVKit::IsDirectory(url), c.isDirectory);
    EXPECT_EQ(QVKit::IsPackage(url), c.isPackage);
    EXPECT_EQ(QVKit::IsDirectoryNotPackage(url), c.isDirectoryNotPackage);
  }
}

// One matching identifier is enough for the case to conform.
struct TypeCase {
  const char* path;
  std::vector<std::string> identifiers;
  bool conforms;
};

// The table is built on the first call, not during static initialisation. Conformance follows the
// type tree, so a text file matches plain text, text and data. An unknown extension still counts
// as data, but a file with no extension matches nothing. Directories and missing files are refused
// whatever the type, and an empty list never matches.
const std::vector<TypeCase>& typeCases() {
  static const std::vector<TypeCase> cases{
      {"/Users/Shared/notes.txt", {platform::kUTTypePlainText}, true},
      {"/Users/Shared/notes.txt", {platform::kUTTypeText}, true},
      {"/Users/Shared/notes.txt", {platform::kUTTypeImage}, false},
      {"/Users/Shared/notes.txt", {platform::kUTTypeImage, platform::kUTTypeData}, true},
      {"/Users/Shared/notes.txt", {}, false},
      {"/Users/Shared/PHOTO.JPG", {platform::kUTTypeJPEG}, true},
      {"/Users/Shared/PHOTO.JPG", {platform::kUTTypeImage}, true},
      {"/Users/Shared/data.xyz", {platform::kUTTypeData}, true},
      {"/Users/Shared/data.xyz", {platform::kUTTypeText}, false},
      {"/Users/Shared/README", {platform::kUTTypeData}, false},
      {"/Users/Shared/.profile", {platform::kUTTypeData}, false},
      {"/Users/Shared/Plain", {platform::kUTTypeFolder, platform::kUTTypeItem}, false},
      {"/Applications/Tool.app", {platform::kUTTypeApplicationBundle}, false},
      {"/Users/Shared/missing.txt", {platform::kUTTypePlainText}, false},
  };
  return cases;
}

TEST_F(FileTypes, FilesByTypeIdentifier) {
  for (const auto& c : typeCases()) {
    SCOPED_TRACE(::testing::Message() << c.path << " " << ::testing::PrintToString(c.identifiers));
    EXPECT_EQ(QVKit::FileIsAnyOfTypes(c.path, c.identifiers), c.conforms);
    // FileIsType takes a single type, so only cases with one identifier can be put to it.
    if (c.identifiers.size() == 1) {
      EXPECT_EQ(QVKit::FileIsType(c.path, c.identifiers[0]), c.conforms);
      EXPECT_EQ(QVKit::FileIsType(URL::fileURLWithPath(c.path), c.identifiers[0]), c.conforms);
    }
  }
  // An identifier that names no type is skipped, not a failure.
  EXPECT_TRUE(QVKit::FileIsAnyOfTypes("/Users/Shared/notes.txt",
                                      std::vector<std::string>{"com.example.nothing", "public.text"}));
  // With no other identifier left to try, an unknown one gives false.
  EXPECT_FALSE(QVKit::FileIsType("/Users/Shared/notes.txt", "com.example.nothing"));
}

TEST_F(FileTypes, FilesByTypeIdentifierBeforeMacOS11UseTheTypeRegistry) {
  // The version must be set before the first query. The answers have to be the same as on newer
  // systems.
  testsupport::useSystemVersion(root, "10.15.7");
  for (const auto& c : typeCases()) {
    SCOPED_TRACE(::testing::Message() << c.path << " " << ::testing::PrintToString(c.identifiers));
    EXPECT_EQ(QVKit::FileIsAnyOfTypes(c.path, c.identifiers), c.conforms);
  }
}

TEST_F(FileTypes, FilesByUniformType) {
  for (const auto& c : typeCases()) {
    SCOPED_TRACE(::testing::Message() << c.path << " " << ::testing::PrintToString(c.identifiers));
    std::vector<UTType> types;
    // The result is dereferenced unchecked, so each identifier in the shared table must name a
    // known type.
    for (const auto& identifier : c.identifiers) types.push_back(*UTType::typeWithIdentifier(identifier));
    EXPECT_EQ(QVKit::FileIsAnyOfTypes(c.path, types), c.conforms);
    if (types.size() == 1) {
      EXPECT_EQ(QVKit::FileIsType(c.path, types[0]), c.conforms);
      EXPECT_EQ(QVKit::FileIsType(URL::fileURLWithPath(c.path), types[0]), c.conforms);
    }
  }
}

TEST_F(FileTypes, TopPathIsTheDeepestCommonExistingDirectory) {
  struct Case {
    std::vector<std::string> paths;
    const char* top;
  };
  // A file counts through its directory, so /A/B/c.txt and /A/D meet at /A. A missing path climbs
  // to its nearest existing ancestor, dots are resolved and a trailing slash is ignored. An empty
  // list, an empty path and "." all end at the root.
  const Case cases[] = {
      {{}, "/"},
      {{""}, "/"},
      {{"."}, "/"},
      {{"/A/B/c.txt", "/A/D"}, "/A"},
      {{"/A/B/c.txt"}, "/A/B"},
      {{"/A/B/C"}, "/A/B/C"},
      {{"/A/B/missing/deeper"}, "/A/B"},
      {{"/A/B/missing/deeper", "/A/B/C"}, "/A/B"},
      {{"/A/B/C", "/A/B", "/A/B/C/"}, "/A/B"},
      {{"/A/B", "/A/b"}, "/A"},  // components compare with case
      {{"/A/B", "/Users/Shared/Plain"}, "/"},
      {{"/A/./B/../D"}, "/A/D"},
      {{"/nothing/here/at/all"}, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.paths));
    EXPECT_EQ(QVKit::TopPath(c.paths), c.top);
  }
}

TEST_F(FileTypes, TopAndParentUrlsAreDirectoryUrls) {
  URL top = QVKit::TopUrl({URL::fileURLWithPath("/A/B/c.txt"), URL::fileURLWithPath("/A/D")});
  EXPECT_EQ(top.path(), "/A");
  // The directory flag of the URL is checked apart from its path, as the path text has no trailing
  // slash to show it.
  EXPECT_TRUE(top.hasDirectoryPath());
  EXPECT_EQ(QVKit::TopUrl({}).path(), "/");

  EXPECT_EQ(QVKit::ParentUrl({URL::fileURLWithPath("/A/B"), URL::fileURLWithPath("/A/B/C")}).path(), "/A");
  // The root is its own parent, so the climb stops there.
  EXPECT_EQ(QVKit::ParentUrl({URL::fileURLWithPath("/")}).path(), "/");
  EXPECT_EQ(QVKit::ParentPath({"/A/B/c.txt"}).path(), "/A/B");
  // Parents are taken first and joined afterwards: /A/B/C and /A/D give /A/B and /A, which meet at
  // /A. Taking the parent of the common directory /A would give "/" instead.
  EXPECT_EQ(QVKit::ParentPath({"/A/B/C", "/A/D"}).path(), "/A");
  EXPECT_EQ(QVKit::ParentPath({"", "."}).path(), "/");
  EXPECT_TRUE(QVKit::ParentPath({"/A/B/C"}).hasDirectoryPath());
}

TEST_F(FileTypes, TheFolderIconIsMadeOnEveryRead) {
  auto icon = QVKit::folderIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->iconType(), "public.folder");
  // A second read must return a different object, so a caller that changes its icon does not
  // change the next one.
  EXPECT_NE(QVKit::folderIcon(), icon);
}

TEST(FileManagerShorthand, IsTheDefaultManager) {
  // Comparing addresses proves that the shared manager itself is returned and not a copy.
  EXPECT_EQ(&QVKit::fm(), &platform::FileManager::defaultManager());
}

}  // namespace
