#pragma once
// URL, the Foundation value type: the file URLs that the library hands around, and
// URLs read from text (a scheme such as "voltmere://" that the workspace opens). A file
// URL holds a macOS path; the file system is reached through the simulated root
// (Root.h) only when a resource value is read.

#include <optional>
#include <string>
#include <vector>

namespace platform {

// What URL.resourceValues(forKeys:) answers for the keys the system reads.
struct URLResourceValues {
  bool isDirectory = false;  // the item itself; a symbolic link is not followed
  bool isPackage = false;    // a directory the Finder shows as one file
};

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

  bool operator==(const URL&) const = default;

 private:
  URL(std::string path, bool isDirectory);

  std::string path_;
  bool isDirectory_;
  std::optional<std::string> scheme_ = "file";
  std::optional<std::string> text_;  // none: made from a path
};

}  // namespace platform
