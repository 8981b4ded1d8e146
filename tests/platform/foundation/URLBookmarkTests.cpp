/*
 * Makes bookmarks of folders below a temporary root, changes what is on disk, and checks where the
 * bookmarks then resolve to. Creation and resolution both answer with a variant that holds either
 * a result or a BookmarkError, and the fixture's helpers unwrap it. The error codes tell the
 * failures apart: 260 for making a bookmark of a missing item, 4 for an item that can no longer be
 * found, and 259 for data that is not an acceptable bookmark. Further tests cover the counting of
 * scoped access and the resolution of symbolic links, whose absolute targets are read as paths
 * inside the root.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long scopedResolution = URL::bookmarkResolutionWithSecurityScope | URL::bookmarkResolutionWithoutUI;

class URLBookmark : public ::testing::Test {
 protected:
  URLBookmark() { fs::create_directories(root.host("/Users/tester/Projects")); }

  // A failed creation is recorded as a test failure and yields empty data, because a helper that
  // returns a value cannot use the fatal ASSERT macros and std::get would throw on the wrong
  // alternative.
  static BookmarkBytes bookmarkOf(const std::string& path, unsigned long options = URL::bookmarkCreationWithSecurityScope) {
    auto made = URL::fileURLWithPath(path).bookmarkData(options);
    EXPECT_TRUE(std::holds_alternative<BookmarkBytes>(made)) << path;
    return std::holds_alternative<BookmarkBytes>(made) ? std::get<BookmarkBytes>(made) : BookmarkBytes{};
  }
  // On failure it returns a placeholder for "/", so the caller's own checks still run and report.
  static BookmarkResolution resolved(const BookmarkBytes& data, unsigned long options = scopedResolution) {
    auto resolution = URL::resolvingBookmarkData(data, options);
    EXPECT_TRUE(std::holds_alternative<BookmarkResolution>(resolution));
    return std::holds_alternative<BookmarkResolution>(resolution) ? std::get<BookmarkResolution>(resolution)
                                                                  : BookmarkResolution{URL::fileURLWithPath("/"), false};
  }
  // Returns 0 when the data resolves, so a single comparison covers both success and the kind of
  // failure.
  static std::int64_t errorCode(const BookmarkBytes& data) {
    auto resolution = URL::resolvingBookmarkData(data, scopedResolution);
    return std::holds_alternative<BookmarkError>(resolution) ? std::get<BookmarkError>(resolution).code : 0;
  }

  testsupport::TemporaryRoot root;
};

TEST_F(URLBookmark, TheSameItemAtItsPathIsFreshAndAMissingItemHasNoBookmark) {
  auto data = bookmarkOf("/Users/tester/Projects");
  auto result = resolved(data);
  EXPECT_EQ(result.url.path(), "/Users/tester/Projects");
  // The URL was made from a path without a trailing slash, yet the resolved one is known to be a
  // directory.
  EXPECT_TRUE(result.url.hasDirectoryPath());
  EXPECT_FALSE(result.isStale);

  auto missing = URL::fileURLWithPath("/Users/tester/Gone").bookmarkData(URL::bookmarkCreationWithSecurityScope);
  ASSERT_TRUE(std::holds_alternative<BookmarkError>(missing));
  const auto& error = std::get<BookmarkError>(missing);
  EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
  EXPECT_EQ(error.code, 260);
  EXPECT_EQ(error.description(),
            "Error Domain=NSCocoaErrorDomain Code=260 \"The file \u201cGone\u201d couldn\u2019t be opened because "
            "there is no such file.\"");
}

TEST_F(URLBookmark, APathWithDotComponentsHasTheBookmarkOfTheItemItNames) {
  // The three spellings name the same folder. The bookmark must come back with the plain path and
  // must not be stale, so neither the dots nor the ".." may reach the resolved URL.
  for (const std::string path : {"/Users/tester/Projects/.", "/Users/tester/Projects/../Projects", "/Users/./tester/Projects"}) {
    auto result = URL::resolvingBookmarkData(bookmarkOf(path), scopedResolution);
    ASSERT_TRUE(std::holds_alternative<BookmarkResolution>(result)) << path;
    EXPECT_EQ(std::get<BookmarkResolution>(result).url.path(), "/Users/tester/Projects") << path;
    EXPECT_FALSE(std::get<BookmarkResolution>(result).isStale) << path;
  }
}

TEST_F(URLBookmark, AnotherItemAtThePathIsStaleThereAndARenamedOneIsFoundInItsParent) {
  // The bookmark has to be made before the rename, so that it describes the old folder and not the
  // one created in its place.
  auto replacedData = bookmarkOf("/Users/tester/Projects");
  // The old folder moves away (out of the parent, keeping its identity so nothing reuses it).
  fs::rename(root.host("/Users/tester/Projects"), root.host("/Aside"));
  fs::create_directories(root.host("/Users/tester/Projects"));
  auto replaced = resolved(replacedData);
  // An item at the recorded path wins even if it is a different one. The difference shows in
  // isStale, and the old folder at /Aside is not what comes back.
  EXPECT_EQ(replaced.url.path(), "/Users/tester/Projects");
  EXPECT_TRUE(replaced.isStale);

  fs::create_directories(root.host("/Users/tester/Old"));
  auto renamedData = bookmarkOf("/Users/tester/Old");
  fs::rename(root.host("/Users/tester/Old"), root.host("/Users/tester/New"));
  // Here nothing is left at the old path, so the item is recognised under its new name in the same
  // parent folder. The result carries the new path and is stale, since the bookmark still records
  // the old one.
  auto renamed = resolved(renamedData);
  EXPECT_EQ(renamed.url.path(), "/Users/tester/New");
  EXPECT_TRUE(renamed.isStale);

  fs::remove(root.host("/Users/tester/New"));
  // With the item removed altogether, neither the path nor the parent has a match, and resolution
  // fails.
  EXPECT_EQ(errorCode(renamedData), 4);
}

TEST_F(URLBookmark, OnlyOurFormWithinTheBoundResolves) {
  auto valid = bookmarkOf("/Users/tester/Projects");
  auto plist = [](Value::Dict fields) {
    return *PropertyList::serialize(Value(std::move(fields)), PropertyList::Format::Binary);
  };
  // The dictionary is copied out in the same statement, before the temporary parse result it
  // belongs to is destroyed.
  Value::Dict fields = *PropertyList::parse(valid)->dict();
  // Works on a fresh copy of the valid fields, so each case differs from a good bookmark in just
  // the one field it names.
  auto with = [&](const std::string& key, Value value) {
    Value::Dict changed = fields;
    changed[key] = std::move(value);
    return plist(changed);
  };
  BookmarkBytes oversized = valid;
  // One byte more than the limit, padded after otherwise valid data.
  oversized.resize(URL::maximumBookmarkSize + 1, 0);
  auto xml = *PropertyList::serialize(Value(fields), PropertyList::Format::XML);
  // The cases go from the outside in: data that is no property list or too long, the wrong format
  // or root type, then a binary dictionary with one field missing or of an unacceptable type or
  // value. The path must be absolute and must not contain "..", so "/Users/../etc" is refused
  // instead of being normalised.
  for (const auto& [name, data] : std::vector<std::pair<std::string, BookmarkBytes>>{
           {"empty", {}},
           {"text", {'a', 'b', 'c'}},
           {"over 64 KiB", oversized},
           {"XML form", xml},
           {"an array", *PropertyList::serialize(Value(Value::Array{}), PropertyList::Format::Binary)},
           {"no marker", [&] { Value::Dict changed = fields; changed.erase("QVBookmark"); return plist(changed); }()},
           {"relative path", with("path", "Users/tester")},
           {"climbing path", with("path", "/Users/../etc")},
           {"path as data", with("path", BookmarkBytes{1})},
           {"negative inode", with("st_ino", -1)},
           {"scope as number", with("scope", 1)},
       }) {
    EXPECT_EQ(errorCode(data), 259) << name;
  }
  // The control case: the unaltered data resolves, so the refusals above come from the changes
  // made to it.
  EXPECT_EQ(errorCode(valid), 0);
}

TEST_F(URLBookmark, AccessStartsOnlyForScopedURLsAndEveryStartIsCounted) {
  const std::string path = "/Users/tester/Projects";
  // The count is kept by path outside any one URL object, so the test compares against the value
  // it starts from and does not assume zero.
  std::size_t before = URL::securityScopedStarts(path);
  EXPECT_FALSE(URL::fileURLWithPath(path).startAccessingSecurityScopedResource());
  auto scoped = resolved(bookmarkOf(path)).url;
  EXPECT_TRUE(scoped.isSecurityScoped());
  EXPECT_TRUE(scoped.startAccessingSecurityScopedResource());
  EXPECT_TRUE(scoped.startAccessingSecurityScopedResource());
  // Two successful starts add two. The refused start on the unscoped URL came after the count was
  // read and has not been added.
  EXPECT_EQ(URL::securityScopedStarts(path), before + 2);
  // Scope needs both: data made with it, and resolution asking for it.
  EXPECT_FALSE(resolved(bookmarkOf(path), URL::bookmarkResolutionWithoutUI).url.isSecurityScoped());
  EXPECT_FALSE(resolved(bookmarkOf(path, 0)).url.isSecurityScoped());
  EXPECT_EQ(scoped, URL::fileURLWithPath(path));  // scope plays no part in equality
}

TEST_F(URLBookmark, SymbolicLinksResolveInsideTheRoot) {
  fs::create_directories(root.host("/private/tmp/work"));
  fs::create_directories(root.host("/Volumes/Data/Shared"));
  fs::create_symlink("/private/tmp", root.host("/tmp"));
  fs::create_symlink("/Volumes/Data", root.host("/Users/tester/Data"));
  // The target is relative to the folder that holds the link, so "up" leads from Projects to
  // ../Projects, which is Projects again. Following it twice in "up/up" still ends there, and this
  // is no endless loop because each step uses up one component of the path.
  fs::create_symlink("../Projects", root.host("/Users/tester/Projects/up"));
  fs::create_symlink("loop", root.host("/Users/tester/loop"));
  struct Case {
    std::string path;
    std::string resolved;
  };
  // A path need not exist to its end: in Data/Missing/x the link Data becomes /Volumes/Data and
  // the remaining components are appended unchanged.
  for (const auto& [path, expected] : std::vector<Case>{
           {"/tmp/work", "/tmp/work"},  // "/private" comes off when the shorter path exists
           {"/private/tmp/work", "/tmp/work"},
           {"/Users/tester/Data/Shared", "/Volumes/Data/Shared"},
           {"/Users/tester/Data/Missing/x", "/Volumes/Data/Missing/x"},
           {"/Users/tester/Projects/up/up", "/Users/tester/Projects"},
           {"/Users/tester/./Projects/../Projects", "/Users/tester/Projects"},
           {"/Users/tester/loop", "/Users/tester/loop"},  // a loop stays as it is written
       }) {
    EXPECT_EQ(URL::fileURLWithPath(path).resolvingSymlinksInPath().path(), expected) << path;
  }
}

}  // namespace
}  // namespace platform
