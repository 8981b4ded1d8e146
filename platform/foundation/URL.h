#pragma once
// URL, the Foundation value type; so far the file URLs that the library hands
// around. A file URL holds a macOS path; the file system is reached through the
// simulated root (Root.h) only when a resource value is read.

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

  // The path without a trailing slash ("/" stays "/").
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
};

}  // namespace platform
