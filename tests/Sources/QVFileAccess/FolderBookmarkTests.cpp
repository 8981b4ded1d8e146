// The bookmark store: finding the entry that covers a path, resolving it, renewing stale entries
// and forgetting them.

#include <filesystem>

#include "tests/Sources/QVFileAccess/FileAccessFixture.h"

namespace QVFileAccess {
namespace {

namespace fs = std::filesystem;

using FolderBookmarks = FileAccessTest;

TEST_F(FolderBookmarks, ThePathsOwnEntryWinsThenTheNearestAncestors) {
  // Each entry is the bookmark of a folder of its own, so the folder whose access starts tells
  // which entry was used.
  struct Case {
    std::string name;
    std::vector<std::string> stored;  // relative folders with entries ("/" for the top)
    std::string requested;
    std::optional<std::string> used;
  };
  for (const auto& [name, stored, requested, used] : std::vector<Case>{
           {"own", {"a/b/c", "a/b", "a"}, "a/b/c", "a/b/c"},
           {"parent", {"a/b", "a"}, "a/b/c", "a/b"},
           {"grandparent", {"a"}, "a/b/c", "a"},
           {"none", {"x"}, "a/b/c", std::nullopt},
       }) {
    SCOPED_TRACE(name);
    auto access = onSystem(15, 0);
    access->cancelAllAccess();
    std::string base = name + "/";
    folder(base + "a/b/c");
    folder(base + "x");
    // The stored bookmarks lead to twins of the folders, so a start shows the entry used.
    for (const auto& entry : stored) storeEntry(keyOf(path(base + entry)), bookmarkOf(folder("twin-" + name + "/" + entry)));
    std::map<std::string, std::size_t> before;
    for (const auto& entry : stored) before[entry] = startsOf(path("twin-" + name + "/" + entry));
    EXPECT_EQ(access->loadAccess(path(base + requested)), used.has_value());
    for (const auto& entry : stored)
      EXPECT_EQ(startsOf(path("twin-" + name + "/" + entry)) - before[entry], used == entry ? 1u : 0u) << entry;
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(FolderBookmarks, AnEntryForTheTopCoversEveryPathAndANonDataEntryIsPassedOver) {
  auto access = onSystem(15, 0);
  std::string top = folder("top");
  storeEntry("file:///", bookmarkOf(top));
  storeEntry(keyOf(folder("a")), platform::Value("not bookmark data"));
  std::size_t before = startsOf(top);
  EXPECT_TRUE(access->loadAccess(path("a/b")));
  EXPECT_TRUE(access->loadAccess(std::string("/Library/Anything")));
  EXPECT_FALSE(access->loadAccess(*platform::URL::fromString("https://example.com" + path("a/b"))))
      << "another scheme is never covered by a folder's entry";
  EXPECT_EQ(startsOf(top) - before, 2u);
  EXPECT_EQ(printed(), "");
}

TEST_F(FolderBookmarks, AnAncestorThatNoLongerResolvesFailsAndStaysStored) {
  auto access = onSystem(15, 0);
  std::string parent = folder("parent");
  storeEntry(keyOf(parent), platform::BookmarkBytes{'j', 'u', 'n', 'k'});
  storeEntry(keyOf(folder("parent/child")), platform::Value(7));  // not data: passed over, never removed
  EXPECT_FALSE(access->loadAccess(path("parent/child")));
  EXPECT_EQ(printed(),
            "Error resolving bookmark data: Error Domain=NSCocoaErrorDomain Code=259 \"The file couldn\u2019t be opened "
            "because it isn\u2019t in the correct format.\"\n");
  EXPECT_EQ(store().count(keyOf(parent)), 1u);
  EXPECT_EQ(store().count(keyOf(path("parent/child"))), 0u);  // the requested URL's own entry went
}

TEST_F(FolderBookmarks, AReplacedFolderIsStaleItsEntryIsMadeAnewAndAccessStarts) {
  auto access = onSystem(15, 0);
  std::string projects = folder("Projects");
  auto old = bookmarkOf(projects);
  storeEntry(keyOf(projects), old);
  // The old folder moves aside (it keeps its identity, so no new folder can reuse it).
  fs::rename(FileAccessMac::root->host(projects), FileAccessMac::root->host(path("Projects-old")));
  folder("Projects");
  std::size_t before = startsOf(projects);
  EXPECT_TRUE(access->loadAccess(projects));
  EXPECT_EQ(startsOf(projects) - before, 1u);
  auto stored = store();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored[keyOf(projects)].data());
  EXPECT_NE(*stored[keyOf(projects)].data(), old);
  EXPECT_EQ(*stored[keyOf(projects)].data(), bookmarkOf(projects));
}

TEST_F(FolderBookmarks, ARenamedFolderIsFoundAndStoredUnderItsNewName) {
  auto access = onSystem(15, 0);
  std::string old = folder("Old");
  storeEntry(keyOf(old), bookmarkOf(old));
  fs::rename(FileAccessMac::root->host(old), FileAccessMac::root->host(path("New")));
  std::string renamed = folder("New");
  EXPECT_TRUE(access->loadAccess(platform::URL::fileURLWithPath(old, true)));
  EXPECT_EQ(startsOf(renamed), 1u);
  auto stored = store();
  EXPECT_EQ(stored.count(keyOf(old)), 0u);
  EXPECT_EQ(stored.count(keyOf(renamed)), 1u);
  EXPECT_EQ(printed(), "");
}

TEST_F(FolderBookmarks, CancellingForgetsOneEntryOrTheWholeStore) {
  auto access = onSystem(15, 0);
  std::string a = folder("a");
  std::string b = folder("b");
  storeEntry(keyOf(a), bookmarkOf(a));
  storeEntry(keyOf(b), bookmarkOf(b));
  access->cancelAccess(path("a/inside"));  // no own entry: the store is written back unchanged
  EXPECT_EQ(store().size(), 2u);
  access->cancelAccess(a);
  EXPECT_EQ(store().count(keyOf(a)), 0u);
  EXPECT_FALSE(access->loadAccess(a));
  access->cancelAllAccess();
  EXPECT_FALSE(platform::UserDefaults::standard().object(storeKey));
  EXPECT_FALSE(access->loadAccess(b));
}

TEST_F(FolderBookmarks, LoadingEveryEntryStartsTheGoodOnesAndMendsOrDropsTheRest) {
  auto access = onSystem(15, 0);
  std::string good = folder("good");
  std::string broken = folder("broken");
  std::string renamedFrom = folder("from");
  storeEntry(keyOf(good), bookmarkOf(good));
  storeEntry(keyOf(broken), platform::BookmarkBytes{1, 2, 3});
  storeEntry(keyOf(renamedFrom), bookmarkOf(renamedFrom));
  storeEntry("not a URL", bookmarkOf(good));
  fs::rename(FileAccessMac::root->host(renamedFrom), FileAccessMac::root->host(path("to")));
  std::size_t goodBefore = startsOf(good);
  access->loadAllAccessPath();
  // "not a URL" is skipped: only the good entry's own start counts for it.
  EXPECT_EQ(startsOf(good) - goodBefore, 1u);
  EXPECT_EQ(startsOf(path("to")), 1u);
  auto stored = store();
  EXPECT_EQ(stored.count(keyOf(good)), 1u);
  EXPECT_EQ(stored.count(keyOf(broken)), 0u);
  EXPECT_EQ(stored.count(keyOf(renamedFrom)), 0u);
  EXPECT_EQ(stored.count(keyOf(folder("to"))), 1u);
  EXPECT_EQ(stored.count("not a URL"), 1u);
  EXPECT_EQ(printed(),
            "Error resolving bookmark data: Error Domain=NSCocoaErrorDomain Code=259 \"The file couldn\u2019t be opened "
            "because it isn\u2019t in the correct format.\"\n");

  access->cancelAllAccess();
  access->loadAllAccessPath();  // an empty store: nothing happens
  EXPECT_FALSE(platform::UserDefaults::standard().object(storeKey));
}

TEST_F(FolderBookmarks, AKeyWhosePathClimbsStillEndsTheSearch) {
  auto access = onSystem(15, 0);
  storeEntry("file:///a/..", platform::Value(1));
  storeEntry("file:///b/./.", platform::Value(2));
  access->loadAllAccessPath();  // must return: each walk reaches the top
  EXPECT_FALSE(access->loadAccess(*platform::URL::fromString("file:///x/../..")));
  EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace QVFileAccess
