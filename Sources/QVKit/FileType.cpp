/*
 * Answers questions about disk items by asking the shared file manager, the URL's resource values
 * and the system's type tables anew on each call. The path and URL forms of a test share one body,
 * and the type tests narrow down to the two forms that take a list. The common-ancestor search
 * reduces each item to a directory, splits the directories into components, keeps the leading ones
 * that agree and joins them into a path again. Nothing but the reference to the file manager is
 * kept between calls.
 */
#include "Sources/QVKit/FileType.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/NSHFSFileTypes.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UTTypeFunctions.h"

namespace QVKit {
namespace {

// The file manager reports directories as existing too, so the flag has to be tested as well. A
// package is a directory on disk and fails here, so it matches no type in the type tests below.
bool existsAsFile(const std::string& path) {
  bool isDirectory = false;
  return fm().fileExists(path, &isDirectory) && !isDirectory;
}

std::string lowercasedExtension(const std::string& path) {
  std::string extension = URL::fileURLWithPath(path, false).pathExtension();
  // std::tolower is defined only for unsigned char values and EOF. A plain char can be negative
  // for the bytes of non-ASCII text, so the lambda takes the byte as unsigned. "photo.JPG" gives
  // "jpg".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool hasUniformTypes() { return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({11, 0, 0}); }

// The type registry of the older systems: the extension's preferred identifier.
bool registryConformsToAny(const std::string& extension, const std::vector<std::string>& typeIdentifiers) {
  auto preferred =
      platform::UTTypeCreatePreferredIdentifierForTag(platform::kUTTagClassFilenameExtension, extension, std::nullopt);
  // An extension without a preferred identifier conforms to nothing. An empty list gives false as
  // well, since any_of over no elements is false.
  if (!preferred) return false;
  return std::any_of(typeIdentifiers.begin(), typeIdentifiers.end(), [&](const std::string& identifier) {
    return platform::UTTypeConformsTo(*preferred, identifier);
  });
}

bool conformsToAny(const UTType& type, const std::vector<UTType>& types) {
  return std::any_of(types.begin(), types.end(), [&](const UTType& other) { return type.conformsToType(other); });
}

URL fileURLOfPath(const std::string& path) {
  return URL::fileURLWithPath(path.empty() || path == "." ? "/" : path);
}

std::vector<URL> fileURLsOfPaths(const std::vector<std::string>& paths) {
  std::vector<URL> urls;
  for (const auto& path : paths) urls.push_back(fileURLOfPath(path));
  return urls;
}

URL rootURL() { return URL::fileURLWithPath("/", true); }

// The item itself when it is an existing directory, the folder of an existing
// file, else the same for its deepest existing ancestor.
URL nearestExistingDirectory(const URL& url) {
  // Standardizing first removes "." and ".." parts, so that dropping the last component really
  // moves one level up.
  URL current = url.standardizedFileURL();
  bool isDirectory = false;
  // Climbs until something exists. With only "/a" on disk, "/a/b/c.txt" is tried, then "/a/b",
  // then "/a". The successful call also sets isDirectory, which the return below relies on.
  while (!fm().fileExists(current.path(), &isDirectory)) {
    URL parent = current.deletingLastPathComponent().standardizedFileURL();
    // At the root the parent has the same path; without this test the loop would never end if even
    // the root were reported missing.
    if (parent.path() == current.path()) break;
    current = parent;
  }
  return isDirectory ? current : current.deletingLastPathComponent().standardizedFileURL();
}

// Needs at least one list, because the result of min_element is dereferenced; TopUrl returns early
// when it has no items.
std::vector<std::string> commonLeadingComponents(const std::vector<std::vector<std::string>>& lists) {
  const auto& shortest = *std::min_element(lists.begin(), lists.end(),
                                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
  std::vector<std::string> common;
  // The shortest list bounds the index, so it is valid in every list. {"/", "a", "b"} and {"/",
  // "a", "c", "d"} give {"/", "a"}.
  for (size_t position = 0; position < shortest.size(); ++position) {
    bool everyListAgrees = std::all_of(lists.begin(), lists.end(), [&](const auto& list) {
      return list[position] == shortest[position];
    });
    // Stops at the first difference: in "/a/x" and "/b/x" the two "x" agree by name but are
    // different directories.
    if (!everyListAgrees) break;
    common.push_back(shortest[position]);
  }
  return common;
}

std::string joinedPath(const std::vector<std::string>& components) {
  std::string path;
  for (const auto& component : components) {
    // The first component of an absolute path is "/" itself, so no second slash may follow it:
    // "/", "a", "b" grow as "/", "/a", "/a/b".
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

}  // namespace

platform::FileManager& fm() {
  static platform::FileManager& manager = platform::FileManager::defaultManager();
  return manager;
}

bool IsDirectory(const std::string& path) {
  bool isDirectory = false;
  return fm().fileExists(path, &isDirectory) && isDirectory;
}

bool IsDirectory(const URL& url) { return IsDirectory(url.path()); }

bool IsPackage(const std::string& path) {
  if (!fm().fileExists(path)) return false;
  auto values = URL::fileURLWithPath(path).resourceValues();
  // Unreadable values count as not a package, the same reading that IsDirectoryNotPackage takes.
  return values && values->isPackage;
}

bool IsPackage(const URL& url) { return IsPackage(url.path()); }

bool IsDirectoryNotPackage(const URL& url) {
  if (!IsDirectory(url.path())) return false;
  auto values = url.resourceValues();
  return !values || !values->isPackage;
}

bool IsDirectoryNotPackage(const std::string& path) { return IsDirectoryNotPackage(URL::fileURLWithPath(path)); }

bool FileIsAnyOfTypes(const std::string& path, const std::vector<std::string>& typeIdentifiers) {
  if (!existsAsFile(path)) return false;
  std::string extension = lowercasedExtension(path);
  if (extension.empty()) return false;
  if (hasUniformTypes()) {
    if (auto type = UTType::typeWithFilenameExtension(extension, UTType::data())) {
      return std::any_of(typeIdentifiers.begin(), typeIdentifiers.end(), [&](const std::string& identifier) {
        auto listed = UTType::typeWithIdentifier(identifier);
        return listed && type->conformsToType(*listed);
      });
    }
  }
  // Reached on older systems, and on newer ones when the extension yields no type above.
  return registryConformsToAny(extension, typeIdentifiers);
}

bool FileIsAnyOfTypes(const std::string& path, const std::vector<UTType>& types) {
  if (!existsAsFile(path)) return false;
  std::string extension = lowercasedExtension(path);
  if (extension.empty()) return false;
  // Unlike the identifier form there is no second lookup through the registry: an extension
  // without a type gives false.
  auto type = UTType::typeWithFilenameExtension(extension, UTType::data());
  return type && conformsToAny(*type, types);
}

bool FileIsType(const std::string& path, const std::string& typeIdentifier) {
  // The spelled-out vector type selects the overload for identifiers rather than the one for
  // UTType.
  return FileIsAnyOfTypes(path, std::vector<std::string>{typeIdentifier});
}

bool FileIsType(const std::string& path, const UTType& type) {
  return FileIsAnyOfTypes(path, std::vector<UTType>{type});
}

bool FileIsType(const URL& url, const std::string& typeIdentifier) { return FileIsType(url.path(), typeIdentifier); }

bool FileIsType(const URL& url, const UTType& type) { return FileIsType(url.path(), type); }

URL TopUrl(const std::vector<URL>& urls) {
  if (urls.empty()) return rootURL();
  std::vector<std::vector<std::string>> componentLists;
  // Every item becomes a directory before the comparison, so a file's own name never takes part. A
  // single item gives its own nearest directory.
  for (const auto& url : urls) componentLists.push_back(nearestExistingDirectory(url).pathComponents());
  std::vector<std::string> common = commonLeadingComponents(componentLists);
  if (common.empty()) return rootURL();
  return URL::fileURLWithPath(joinedPath(common), true);
}

std::string TopPath(const std::vector<std::string>& paths) { return TopUrl(fileURLsOfPaths(paths)).path(); }

URL ParentUrl(const std::vector<URL>& urls) {
  std::vector<URL> parents;
  // The parent is taken before the disk is looked at. For an existing directory "/a/b" this gives
  // "/a", where TopUrl would give "/a/b" itself. An empty list still ends at "/".
  for (const auto& url : urls) parents.push_back(url.deletingLastPathComponent());
  return TopUrl(parents);
}

URL ParentPath(const std::vector<std::string>& paths) { return ParentUrl(fileURLsOfPaths(paths)); }

platform::NSImage::Ref folderIcon() {
  return platform::NSWorkspace::shared().iconForFileType(
      platform::NSFileTypeForHFSTypeCode(platform::HFSTypeCode("fldr")));
}

}  // namespace QVKit
