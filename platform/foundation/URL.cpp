/*
 * Builds file URLs from paths, takes the paths apart and reads an item's resource values. Paths
 * are cut into components without slashes and joined again, which drops repeated and trailing
 * slashes, so whether a URL names a directory is kept in a separate flag. The operations that
 * return another URL work on the text of the path alone; the disk is consulted when
 * fileURLWithPath has to find the flag itself and when resource values are read.
 */
#include "platform/foundation/URL.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/Root.h"
#include "platform/foundation/UTTypeRegistry.h"

namespace platform {
namespace {

std::vector<std::string> splitComponents(const std::string& path) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty pieces are skipped, so "//A///B/" gives "A" and "B".
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string joinComponents(const std::vector<std::string>& components) {
  if (components.empty()) return "/";
  std::string path;
  for (const auto& component : components) path += "/" + component;
  return path;
}

// The current directory as a macOS path; outside the simulated root it is the top.
std::string currentDirectory() {
  std::error_code error;
  auto host = std::filesystem::current_path(error);
  if (error) return "/";
  return Root::unmap(host.string()).value_or("/");
}

// Absolute, without repeated or trailing slashes.
std::string absolutePath(const std::string& path) {
  std::string absolute = !path.empty() && path.front() == '/' ? path : currentDirectory() + "/" + path;
  return joinComponents(splitComponents(absolute));
}

// stat follows links, so a link to a directory counts as a directory here, unlike in
// resourceValues.
bool isDirectoryOnDisk(const std::string& macPath) {
  struct stat info {};
  return ::stat(Root::map(macPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isPackageExtension(const std::string& extension) {
  const auto& registry = UTTypeRegistry::shared();
  for (const UTTypeDeclaration* declaration : registry.declarationsForExtension(extension))
    if (registry.conforms(declaration->identifier, "com.apple.package")) return true;
  return false;
}

}  // namespace

// Scheme, text and security scope start at their defaults; fromString and the bookmark code set
// them afterwards.
URL::URL(std::string path, bool isDirectory) : path_(std::move(path)), isDirectory_(isDirectory) {}

URL URL::fileURLWithPath(const std::string& path) {
  std::string absolute = absolutePath(path);
  // The slash has to be looked for in the path as given, since absolutePath has removed it from
  // the other.
  bool namesDirectory = !path.empty() && path.back() == '/';
  return URL(absolute, namesDirectory || isDirectoryOnDisk(absolute));
}

URL URL::fileURLWithPath(const std::string& path, bool isDirectory) { return URL(absolutePath(path), isDirectory); }

std::vector<std::string> URL::pathComponents() const {
  std::vector<std::string> components{"/"};
  for (auto& component : splitComponents(path_)) components.push_back(std::move(component));
  return components;
}

std::string URL::lastPathComponent() const { return pathComponents().back(); }

std::string URL::pathExtension() const {
  std::string last = lastPathComponent();
  size_t dot = last.rfind('.');
  // ".profile" has no extension, as its dot comes first.
  if (dot == std::string::npos || dot == 0) return "";
  return last.substr(dot + 1);
}

URL URL::deletingLastPathComponent() const {
  std::vector<std::string> components = splitComponents(path_);
  // Removing a ".." would lead down instead of up, so one more is added: "/A/.." becomes
  // "/A/../..".
  if (components.empty() || components.back() == ".." || components.back() == ".") {
    components.push_back("..");
  } else {
    components.pop_back();
  }
  return URL(joinComponents(components), true);
}

URL URL::standardizedFileURL() const {
  std::vector<std::string> resolved;
  for (auto& component : splitComponents(path_)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(component));
  }
  return URL(joinComponents(resolved), isDirectory_);
}

std::optional<URLResourceValues> URL::resourceValues() const {
  struct stat info {};
  if (::lstat(Root::map(path_).c_str(), &info) != 0) return std::nullopt;
  URLResourceValues values;
  values.isDirectory = S_ISDIR(info.st_mode);
  // The extension decides among directories; a plain file with a package's extension is no
  // package.
  values.isPackage = values.isDirectory && isPackageExtension(pathExtension());
  return values;
}

}  // namespace platform
