#pragma once
// URL, the Foundation value type: the file URLs that the library hands around, and
// URLs read from text (a scheme such as "voltmere://" that the workspace opens). A file
// URL holds a macOS path; the file system is reached through the simulated root
// (Root.h) only when a resource value is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// What URL.resourceValues(forKeys:) answers for the keys the system reads.
struct URLResourceValues {
  bool isDirectory = false;  // the item itself; a symbolic link is not followed
  bool isPackage = false;    // a directory the Finder shows as one file
};

struct BookmarkResolution;
struct BookmarkError;
using BookmarkBytes = std::vector<std::uint8_t>;

class URL {
 public:
  // A relative path is taken from the current directory. Without `isDirectory`
  // the file system decides, as the platform does: an existing directory gets
  // a directory URL.
  static URL fileURLWithPath(const std::string& path);
  static URL fileURLWithPath(const std::string& path, bool isDirectory);
  // As URL(string:): none unless the text is a URI reference of RFC 3986, that is only the
  // characters it allows, "%" always followed by two hex digits, at most one "#", brackets
  // only in the authority, and a valid scheme (a letter, then letters, digits, "+", "-" or
  // ".") before any ":" that comes ahead of the first "/", "?" or "#". Empty text is none.
  static std::optional<URL> fromString(const std::string& text);

  // As written ("voltmere"); none for a relative reference; "file" for a URL made from a path.
  const std::optional<std::string>& scheme() const { return scheme_; }
  // The text the URL was read from; for a URL made from a path, "file://" and the
  // percent-encoded path ("file:///A%20B/", a slash at the end for a directory).
  std::string absoluteString() const;
  // The scheme is "file", in any case.
  bool isFileURL() const;

  // The path without a trailing slash ("/" stays "/"), percent escapes decoded; empty for a
  // URL without one ("voltmere://"). The path operations below treat the URL as a file URL.
  const std::string& path() const { return path_; }
  bool hasDirectoryPath() const { return isDirectory_; }
  // "/" first for an absolute path: "/A/B" -> ["/", "A", "B"].
  std::vector<std::string> pathComponents() const;
  std::string lastPathComponent() const;
  std::string pathExtension() const;

  // As the platform: the parent of "/" is "/..", which standardizing takes back to "/".
  URL deletingLastPathComponent() const;
  // "." and ".." resolved; ".." above the top stays at the top.
  URL standardizedFileURL() const;

  // None when the item cannot be read (missing, or a folder on the way not searchable).
  std::optional<URLResourceValues> resourceValues() const;

  // Security scope plays no part in equality, as on the platform.
  bool operator==(const URL& other) const;

  // Bookmarks by file identity (URLBookmark.cpp). The data is a binary property list of ours:
  // {"QVBookmark": 1, "path", "st_dev", "st_ino", "scope"}, made only for an existing item
  // (else NSCocoaErrorDomain 260). Resolving it finds the item by identity: the same item at the
  // recorded path is fresh; another item there is stale at that path; nothing there, the
  // recorded parent's entries are searched for the item (a rename, stale), else error 4; any
  // other bytes, or more than 64 KiB, are error 259.
  static constexpr unsigned long bookmarkCreationWithSecurityScope = 1UL << 11;
  static constexpr unsigned long bookmarkResolutionWithoutUI = 1UL << 8;
  static constexpr unsigned long bookmarkResolutionWithSecurityScope = 1UL << 10;
  static constexpr std::size_t maximumBookmarkSize = 64 * 1024;
  std::variant<BookmarkBytes, BookmarkError> bookmarkData(unsigned long creationOptions) const;
  static std::variant<BookmarkResolution, BookmarkError> resolvingBookmarkData(const BookmarkBytes& data,
                                                                               unsigned long resolutionOptions);
  // True for a security-scoped URL (resolved from scoped data with the scope option, or chosen
  // in a panel), and counted; access is never taken back.
  bool startAccessingSecurityScopedResource() const;
  bool isSecurityScoped() const { return securityScoped_; }
  // How often access to the path was started by a scoped URL in this process.
  static std::size_t securityScopedStarts(const std::string& path);
  // Standardized, with every symbolic link on the way followed inside the root (an absolute
  // target is a macOS path), and "/private" taken off when the shorter path exists.
  URL resolvingSymlinksInPath() const;

 private:
  friend class NSSavePanel;
  friend class NSOpenPanel;
  URL(std::string path, bool isDirectory);
  // A copy that carries the security scope (what the platform's panels hand out).
  URL securityScopedCopy() const;

  std::string path_;
  bool isDirectory_;
  std::optional<std::string> scheme_ = "file";
  std::optional<std::string> text_;  // none: made from a path
  bool securityScoped_ = false;
};

// What resolving bookmark data gives: the item's URL, and whether the data should be made anew.
struct BookmarkResolution {
  URL url;
  bool isStale = false;
};

// The platform's error: its domain, code and message; description() is how it prints.
struct BookmarkError {
  std::string domain = "NSCocoaErrorDomain";
  std::int64_t code = 0;
  std::string localizedDescription;
  // "Error Domain=NSCocoaErrorDomain Code=260 \"...\"".
  std::string description() const;
};

}  // namespace platform
