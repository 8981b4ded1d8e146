// Bookmarks by file identity, security scope, and following symbolic links inside the root.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/URL.h"  // declares what this file defines
#include "platform/foundation/Value.h"

namespace platform {
namespace {

constexpr std::int64_t noSuchFileError = 4;         // NSFileNoSuchFileError
constexpr std::int64_t readNoSuchFileError = 260;   // NSFileReadNoSuchFileError
constexpr std::int64_t readCorruptFileError = 259;  // NSFileReadCorruptFileError
constexpr int maximumLinksFollowed = 32;

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const Identity&) const = default;
};

// Has ::stat follow a final symbolic link, so a link carries the identity of its target. A failure
// for whatever reason reads as none, which the callers take to mean that nothing is there.
std::optional<Identity> identityAt(const std::string& macPath) {
  struct stat info {};
  if (::stat(Root::map(macPath).c_str(), &info) != 0) return std::nullopt;
  return Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// What the data records, once it has been read and checked.
struct Recorded {
  std::string path;
  Identity identity;
  bool scope = false;
};

BookmarkError corruptData() {
  return {"NSCocoaErrorDomain", readCorruptFileError,
          "The file couldn\u2019t be opened because it isn\u2019t in the correct format."};
}

// Takes a number held in either integer form, and refuses a negative one, which would otherwise
// turn into a huge device or inode number. Null gives none, so the result of a find() can be
// passed in directly.
std::optional<std::uint64_t> nonNegative(const Value* value) {
  if (!value) return std::nullopt;
  if (auto unsignedValue = value->unsignedInteger()) return *unsignedValue;
  if (auto signedValue = value->integer(); signedValue && *signedValue >= 0)
    return static_cast<std::uint64_t>(*signedValue);
  return std::nullopt;
}

// An absolute path without empty, "." or ".." components and without NUL, so that the recorded
// path names exactly one item and its parent is its own folder.
bool isPlainAbsolutePath(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  if (path == "/") return true;
  if (path.back() == '/') return false;
  // For "/a//b" the first turn takes "a" and sets start to 3, where the next slash stands at once:
  // the component is empty and the path is refused.
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<Recorded> readRecorded(const BookmarkBytes& data) {
  static constexpr std::string_view binaryHeader = "bplist00";
  // The size is checked first because std::equal reads as many bytes from the data as the header
  // has.
  if (data.size() > URL::maximumBookmarkSize || data.size() < binaryHeader.size() ||
      !std::equal(binaryHeader.begin(), binaryHeader.end(), data.begin()))
    return std::nullopt;
  auto value = PropertyList::parse(data);
  if (!value || !value->dict()) return std::nullopt;
  const Value* marker = value->find("QVBookmark");
  const Value* path = value->find("path");
  const Value* scope = value->find("scope");
  auto device = nonNegative(value->find("st_dev"));
  auto inode = nonNegative(value->find("st_ino"));
  // Each pointer is tested before it is used. A marker that is not a number compares as none,
  // which differs from 1 and is refused too.
  if (!marker || nonNegative(marker) != 1u || !path || !path->string() || !isPlainAbsolutePath(*path->string()) ||
      !scope || !scope->boolean() || !device || !inode)
    return std::nullopt;
  return Recorded{*path->string(), {*device, *inode}, *scope->boolean()};
}

// The entry of the folder whose item has the identity; none when no entry has it.
std::optional<std::string> entryWithIdentity(const std::string& folder, const Identity& identity) {
  // Looks only at the folder's direct entries, not below them. As identityAt follows links, a link
  // to the item also matches, and among several matches the first that readdir delivers wins.
  DIR* directory = ::opendir(Root::map(folder).c_str());
  if (!directory) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // For "/" the folder part is left out, so that the candidate is "/name" and not "//name".
    std::string candidate = (folder == "/" ? "" : folder) + "/" + name;
    // An entry that cannot be examined gives none, which never equals an identity, so it is passed
    // over.
    if (identityAt(candidate) == identity) {
      found = candidate;
      break;
    }
  }
  ::closedir(directory);
  return found;
}

// The path with every symbolic link on the way followed inside the root (an absolute target is a
// macOS path, a relative one starts at the link's folder); missing parts stay as they are written.
// None when the links loop.
std::optional<std::string> linksFollowed(const std::string& path) {
  auto componentsOf = [](const std::string& text) {
    std::vector<std::string> components;
    for (size_t start = 0; start < text.size();) {
      size_t end = std::min(text.find('/', start), text.size());
      if (end > start) components.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return components;
  };
  // The parts still to be walked wait in pending; resolved holds the walked ones, whose links have
  // already been followed. Each turn moves one part across, or replaces a link by the parts of its
  // target.
  std::vector<std::string> pending = componentsOf(path);
  std::vector<std::string> resolved;
  int followed = 0;
  while (!pending.empty()) {
    std::string component = std::move(pending.front());
    pending.erase(pending.begin());
    if (component == ".") continue;
    if (component == "..") {
      // Since resolved contains no followed link any more, this goes to the parent of the link's
      // target, not to the folder the link is in. At the root there is nothing to drop and ".."
      // stays there.
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(component));
    std::string macPath;
    // Rebuilt for each part and mapped anew, so that an absolute link target is looked up under
    // the root and not on the host.
    for (const auto& part : resolved) macPath += "/" + part;
    char target[4096];
    ssize_t length = ::readlink(Root::map(macPath).c_str(), target, sizeof target);
    // A part that is missing or is no link makes readlink fail and stays as it is. A length that
    // fills the buffer may mean a target cut short, so it is not followed either.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) continue;
    // The count covers the whole path, not one part: 32 links are followed and the 33rd gives
    // none, which is what ends a loop.
    if (++followed > maximumLinksFollowed) return std::nullopt;
    // The link's own name goes, so that a relative target continues from the folder holding the
    // link.
    resolved.pop_back();
    std::string text(target, static_cast<size_t>(length));
    if (text.front() == '/') resolved.clear();
    auto targetComponents = componentsOf(text);
    // The target's parts go in front of the rest, because they may be links themselves. With "tmp"
    // linking to "private/tmp", "/tmp/x" leaves private, tmp, x pending and ends as
    // "/private/tmp/x".
    pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
  }
  std::string joined;
  for (const auto& part : resolved) joined += "/" + part;
  return joined.empty() ? "/" : joined;
}

// Counts of started accesses by path, shared by all URL objects of the process; counts may be
// touched only with mutex held.
struct ScopedStarts {
  std::mutex mutex;
  std::map<std::string, std::size_t> counts;
};

ScopedStarts& scopedStarts() {
  // Never destroyed, so that it can still be used while the process exits.
  static auto* starts = new ScopedStarts();
  return *starts;
}

}  // namespace

// securityScoped_ is not compared: a URL equals its securityScopedCopy().
bool URL::operator==(const URL& other) const {
  return path_ == other.path_ && isDirectory_ == other.isDirectory_ && scheme_ == other.scheme_ &&
         text_ == other.text_;
}

std::string BookmarkError::description() const {
  return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription + "\"";
}

std::variant<BookmarkBytes, BookmarkError> URL::bookmarkData(unsigned long creationOptions) const {
  // Recorded as the plain path of the item found, so that its own resolution takes it.
  const std::string path = standardizedFileURL().path();
  auto identity = identityAt(path);
  if (!identity)
    return BookmarkError{"NSCocoaErrorDomain", readNoSuchFileError,
                         "The file \u201c" + lastPathComponent() + "\u201d couldn\u2019t be opened because there is no such file."};
  // readRecorded looks for these same five keys and refuses data in which one is absent or of
  // another kind, so both must change together.
  Value::Dict recorded{{"QVBookmark", 1},
                       {"path", path},
                       {"st_dev", identity->device},
                       {"st_ino", identity->inode},
                       {"scope", (creationOptions & bookmarkCreationWithSecurityScope) != 0}};
  return *PropertyList::serialize(Value(std::move(recorded)), PropertyList::Format::Binary);
}

std::variant<BookmarkResolution, BookmarkError> URL::resolvingBookmarkData(const BookmarkBytes& data,
                                                                           unsigned long resolutionOptions) {
  auto recorded = readRecorded(data);
  if (!recorded) return corruptData();
  // Scope needs both sides: it was recorded at creation, and the caller asks for it now.
  bool scoped = recorded->scope && (resolutionOptions & bookmarkResolutionWithSecurityScope) != 0;
  auto resolved = [scoped](const std::string& path, bool isStale) {
    URL url = fileURLWithPath(path);
    url.securityScoped_ = scoped;
    return BookmarkResolution{std::move(url), isStale};
  };
  // The recorded path wins whenever something is there. If another file has taken the place of
  // "/a/old", that file is returned as stale, even if the original now sits beside it as "/a/new".
  if (auto there = identityAt(recorded->path)) return resolved(recorded->path, *there != recorded->identity);
  std::string parent = URL(recorded->path, false).deletingLastPathComponent().path();
  // Reached only when the recorded path is vacant. An item renamed from "/a/old" to "/a/new" is
  // found by its identity and reported stale; one moved to another folder is not found and gives
  // the error.
  if (auto renamed = entryWithIdentity(parent, recorded->identity)) return resolved(*renamed, true);
  return BookmarkError{"NSCocoaErrorDomain", noSuchFileError, "The file doesn\u2019t exist."};
}

bool URL::startAccessingSecurityScopedResource() const {
  if (!securityScoped_) return false;
  auto& starts = scopedStarts();
  std::lock_guard lock(starts.mutex);
  // The count belongs to the path, so separate URL objects with the same path add to one number.
  // The first start creates the entry at 0 before raising it.
  ++starts.counts[path_];
  return true;
}

std::size_t URL::securityScopedStarts(const std::string& path) {
  auto& starts = scopedStarts();
  std::lock_guard lock(starts.mutex);
  // Looked up with find, since indexing would add an entry for each path merely asked about.
  auto found = starts.counts.find(path);
  return found == starts.counts.end() ? 0 : found->second;
}

URL URL::securityScopedCopy() const {
  URL copy = *this;
  copy.securityScoped_ = true;
  return copy;
}

URL URL::resolvingSymlinksInPath() const {
  std::string standardized = standardizedFileURL().path();
  auto resolved = linksFollowed(standardized);
  // Links that loop leave the path standardized but unresolved.
  if (!resolved) return standardizedFileURL();
  static constexpr std::string_view privatePrefix = "/private/";
  if (resolved->starts_with(privatePrefix)) {
    // Starts at the prefix's last slash, so "/private/tmp/x" becomes "/tmp/x". The short form is
    // used only if it leads to something that exists; otherwise the full path stays.
    std::string shorter = resolved->substr(privatePrefix.size() - 1);
    struct stat info {};
    if (auto reached = linksFollowed(shorter); reached && ::stat(Root::map(*reached).c_str(), &info) == 0)
      resolved = shorter;
  }
  return URL(*resolved, isDirectory_);
}

}  // namespace platform
