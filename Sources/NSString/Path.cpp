/*
 * Works on paths as plain text; only resolvingSymlinksInPath reads the file system. The append,
 * delete and last-component helpers first bring the path to one form with normalized, so their
 * searches for "/" meet no doubled or trailing one. The standardizing and resolving functions
 * split the path into components, keep a stack of those that remain, and join it again.
 */
#include "Sources/NSString/Path.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Root.h"
#include "platform/foundation/SearchPaths.h"

namespace NSString {

namespace {

// Ends link loops: a link that names itself would otherwise be followed forever.
constexpr int maximumSymbolicLinks = 32;

// "//a///b/" becomes "/a/b", and "///" becomes "/".
std::string normalized(const std::string& path) {
  std::string result;
  for (char c : path)
    if (c != '/' || result.empty() || result.back() != '/') result.push_back(c);
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// Empty components vanish, so "/a//b/" and "a/b" give the same parts; a caller must check for the
// leading "/" itself.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c != '/') {
      part.push_back(c);
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

std::string joinedAbsolute(const std::vector<std::string>& parts) {
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

// "." dropped; ".." takes back the component before it, and stays at the top.
std::vector<std::string> resolvedDots(const std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

}  // namespace

std::string appendingPathComponent(const std::string& path, const std::string& component) {
  if (component.empty()) return normalized(path);
  // Joining with an empty path would turn a relative component into an absolute one.
  if (path.empty()) return normalized(component);
  return normalized(path + "/" + component);
}

std::optional<std::string> appendingPathExtension(const std::string& path, const std::string& extension) {
  std::string base = normalized(path);
  if (base.empty() || base == "/" || extension.find('/') != std::string::npos) return std::nullopt;
  return base + "." + extension;
}

std::string lastPathComponent(const std::string& path) {
  std::string base = normalized(path);
  if (base == "/") return base;
  auto slash = base.rfind('/');
  return slash == std::string::npos ? base : base.substr(slash + 1);
}

std::string pathExtension(const std::string& path) {
  std::string last = lastPathComponent(path);
  auto dot = last.rfind('.');
  // A leading dot marks no extension: ".profile" has none, while "a.tar.gz" has "gz".
  if (dot == std::string::npos || dot == 0 || last == "/") return "";
  return last.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& path) {
  std::string base = normalized(path);
  std::string last = lastPathComponent(base);
  auto dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0 || last == "/") return base;
  // The last component is the tail of base, so its dot can be placed from the end. For
  // "/x/a.tar.gz" that is 11 - 8 + 5 = 8, which leaves "/x/a.tar".
  return base.substr(0, base.size() - last.size() + dot);
}

std::string deletingLastPathComponent(const std::string& path) {
  std::string base = normalized(path);
  if (base == "/") return base;
  auto slash = base.rfind('/');
  if (slash == std::string::npos) return "";
  // "/a" gives "/", while a lone "a" gives the empty text above.
  return slash == 0 ? "/" : base.substr(0, slash);
}

std::vector<std::string> pathComponents(const std::string& path) {
  std::vector<std::string> components;
  if (path.empty()) return components;
  if (path.front() == '/') components.push_back("/");
  for (auto& part : split(path)) components.push_back(std::move(part));
  // "/a/" gives "/", "a", "/", but "//" gives a single "/".
  if (path.size() > 1 && path.back() == '/' && components.size() > 1) components.push_back("/");
  return components;
}

std::string standardizingPath(const std::string& path) {
  std::string expanded = normalized(platform::expandingTildeInPath(path));
  // A relative path keeps its "..", as what lies above its start is unknown: "./a/../b" gives
  // "a/../b".
  if (expanded.empty() || expanded.front() != '/') {
    std::string result;
    for (const auto& part : split(expanded))
      if (part != ".") result += (result.empty() ? "" : "/") + part;
    return result;
  }
  return joinedAbsolute(resolvedDots(split(expanded)));
}

std::string resolvingSymlinksInPath(const std::string& path) {
  std::string expanded = platform::expandingTildeInPath(path);
  if (expanded.empty() || expanded.front() != '/') return standardizingPath(expanded);
  std::vector<std::string> pending = split(expanded);
  // Reversed so that the next component is at the back, where a link's target can be pushed ahead
  // of the rest.
  std::reverse(pending.begin(), pending.end());
  std::vector<std::string> resolved;
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      // The stack holds components whose links are already followed, so ".." leads to the parent
      // of a link's target, not of the link.
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    std::error_code failed;
    auto target = std::filesystem::read_symlink(platform::Root::map(joinedAbsolute(resolved)), failed);
    if (failed) continue;  // not a link (or not there): keep it as it is
    // The 33rd link gives up and drops the partial result.
    if (++links > maximumSymbolicLinks) return standardizingPath(expanded);
    // The link's own name goes, so a relative target counts from its directory: "/a/l" pointing to
    // "../b" ends as "/b".
    resolved.pop_back();
    std::string text = target.string();
    if (!text.empty() && text.front() == '/') resolved.clear();  // links on the Mac name Mac paths
    auto parts = split(text);
    // Pushed last to first, so the target's first component is handled next, and links within the
    // target are followed too.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(*it);
  }
  return joinedAbsolute(resolved);
}

platform::URL fileUrl(const std::string& path) { return platform::URL::fileURLWithPath(path); }

std::optional<platform::URL> url(const std::string& text) { return platform::URL::fromString(text); }

}  // namespace NSString
