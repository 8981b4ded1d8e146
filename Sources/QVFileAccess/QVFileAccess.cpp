/*
 * Keeps security-scoped bookmarks in the user defaults, in one dictionary keyed by the URL's
 * absolute string, and uses them to regain access to files. Creating a bookmark can save it and
 * starts access; loading looks up the URL or its nearest stored parent, resolves the bookmark and
 * starts access again. Every change reads the whole dictionary, edits a copy and writes it back.
 */
#include "Sources/QVFileAccess/QVFileAccess.h"

#include <cstdio>

#include "platform/foundation/UserDefaults.h"

namespace QVFileAccess {
namespace {

constexpr const char* bookmarksKey = "QVBookmarkDatas";
// The security scope must be asked for both when a bookmark is created and when it is resolved;
// otherwise resolving gives a URL that carries no access.
constexpr unsigned long creationOptions = platform::URL::bookmarkCreationWithSecurityScope;
constexpr unsigned long resolutionOptions =
    platform::URL::bookmarkResolutionWithSecurityScope | platform::URL::bookmarkResolutionWithoutUI;

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Flushed per line so that messages appear at once even when the output is a pipe or a file,
  // which is normally buffered in blocks.
  std::fflush(stdout);
}

}  // namespace

// The system version is read once, on the first call, and the instance then lives until the
// process exits.
QVFileAccess& QVFileAccess::shared() {
  static const std::shared_ptr<QVFileAccess> instance = make(platform::ProcessInfo::processInfo().operatingSystemVersion());
  return *instance;
}

std::shared_ptr<QVFileAccess> QVFileAccess::make(const platform::OperatingSystemVersion& running) {
  return std::shared_ptr<QVFileAccess>(new QVFileAccess(rootPathAuthIsAvailableOn(running)));
}

// The tests must run from newest to oldest, as each relies on the earlier ones having failed.
// Versions 13.6 and 14.7 give true, 14.8 false, 15.0 to 15.6 true, and 15.7 or later false. Were
// the 14.8 test first, 15.2 would wrongly give false.
bool QVFileAccess::rootPathAuthIsAvailableOn(const platform::OperatingSystemVersion& running) {
  auto atLeast = [&running](int major, int minor) {
    // The minor number counts only when the majors are equal: 15.0 is at least 14.8 although 0 is
    // less than 8.
    return running.majorVersion != major ? running.majorVersion > major : running.minorVersion >= minor;
  };
  if (atLeast(15, 7)) return false;
  if (atLeast(15, 0)) return true;
  if (atLeast(14, 8)) return false;
  return true;
}

platform::ActionClass& QVFileAccess::classActions() {
  // Built on first use and never deleted, so the returned reference stays valid even during
  // process exit.
  static platform::ActionClass* actions = [] {
    auto* table = new platform::ActionClass("QVFileAccess");
    table->addAction(platform::NSSelectorFromString("authRootPath:"),
                     [](platform::Object& receiver, const platform::ObjectRef& sender) {
                       static_cast<QVFileAccess&>(receiver).authRootPath(sender);
                     });
    return table;
  }();
  return *actions;
}

// A missing value and one that is not a dictionary both read as empty. The result is a copy, so
// edits take effect only through storeBookmarks().
platform::Value::Dict QVFileAccess::bookmarkDatas() const {
  auto stored = platform::UserDefaults::standard().object(bookmarksKey);
  if (!stored || !stored->dict()) return {};
  return *stored->dict();
}

// Finds the nearest entry by climbing: for /a/b/c.txt it tries that path, then /a/b, /a and
// finally /. A bookmark for a folder thus covers what lies below it.
std::optional<platform::BookmarkBytes> QVFileAccess::bookmarkData(const platform::URL& url) const {
  const platform::Value::Dict bookmarks = bookmarkDatas();
  auto storedFor = [&bookmarks](const platform::URL& candidate) -> std::optional<platform::BookmarkBytes> {
    auto found = bookmarks.find(candidate.absoluteString());
    // An entry that holds no data counts as absent, so the climb goes on past it.
    if (found == bookmarks.end() || !found->second.data()) return std::nullopt;
    return *found->second.data();
  };
  // Entries are kept for file URLs; climbing another scheme's path would end on one of them.
  if (!url.isFileURL()) return std::nullopt;
  platform::URL current = url;
  // Stops at "/", whose length is 1 and which has no parent to climb to; the root's own entry is
  // looked up after the loop.
  while (current.path().size() > 1) {
    if (auto data = storedFor(current)) return data;
    // Standardised, so that a path ending in ".." or "." still climbs to the top.
    current = current.deletingLastPathComponent().standardizedFileURL();
  }
  return storedFor(current);
}

void QVFileAccess::storeBookmarks(platform::Value::Dict bookmarks) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(bookmarksKey, platform::Value(std::move(bookmarks)));
  defaults.synchronize();
}

void QVFileAccess::saveBookmark(const platform::BookmarkBytes& data, const platform::URL& url) {
  platform::Value::Dict bookmarks = bookmarkDatas();
  bookmarks.insert_or_assign(url.absoluteString(), platform::Value(data));
  storeBookmarks(std::move(bookmarks));
}

// Matches the exact key only, without climbing; an unknown URL leaves the entries as they were.
void QVFileAccess::removeBookmark(const platform::URL& url) {
  platform::Value::Dict bookmarks = bookmarkDatas();
  bookmarks.erase(url.absoluteString());
  storeBookmarks(std::move(bookmarks));
}

// With `temp` set, access starts but nothing is stored for later runs. The result tells whether
// access started, so false can also follow a bookmark that was saved.
bool QVFileAccess::createBookmark(const platform::URL& url, bool temp) {
  auto made = url.bookmarkData(creationOptions);
  if (auto* error = std::get_if<platform::BookmarkError>(&made)) {
    printLine("Error saving bookmark data: " + error->description());
    return false;
  }
  if (!temp) saveBookmark(std::get<platform::BookmarkBytes>(made), url);
  return url.startAccessingSecurityScopedResource();
}

bool QVFileAccess::loadStoredAccess(const platform::URL& requested) {
  auto data = bookmarkData(requested);
  if (!data) return false;
  auto resolution = platform::URL::resolvingBookmarkData(*data, resolutionOptions);
  if (auto* error = std::get_if<platform::BookmarkError>(&resolution)) {
    printLine("Error resolving bookmark data: " + error->description());
    removeBookmark(requested);
    return false;
  }
  const auto& resolved = std::get<platform::BookmarkResolution>(resolution);
  // A stale bookmark still resolves, so a new one is made from the resolved URL, which may differ
  // from the requested one, and is saved under that URL.
  if (resolved.isStale) {
    removeBookmark(requested);
    return createBookmark(resolved.url, false);
  }
  return resolved.url.startAccessingSecurityScopedResource();
}

bool QVFileAccess::loadAccess(const std::string& path) { return loadAccess(platform::URL::fileURLWithPath(path)); }

bool QVFileAccess::loadAccess(const platform::URL& url) { return loadStoredAccess(url); }

void QVFileAccess::loadAllAccessPath() {
  // Loops over a copy because loadStoredAccess() may remove or replace entries on the way. Keys
  // that don't parse as URLs are skipped, and one failed load doesn't stop the rest.
  const platform::Value::Dict snapshot = bookmarkDatas();
  for (const auto& [key, value] : snapshot) {
    if (auto url = platform::URL::fromString(key)) loadStoredAccess(*url);
  }
}

void QVFileAccess::cancelAccess(const std::string& path) { removeBookmark(platform::URL::fileURLWithPath(path)); }

void QVFileAccess::cancelAccess(const platform::URL& url) { removeBookmark(url); }

// Drops the whole key instead of storing an empty dictionary; bookmarkDatas() reads both as empty.
void QVFileAccess::cancelAllAccess() {
  auto& defaults = platform::UserDefaults::standard();
  defaults.removeObject(bookmarksKey);
  defaults.synchronize();
}

}  // namespace QVFileAccess
