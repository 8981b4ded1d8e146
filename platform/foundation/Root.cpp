/*
 * Translates between macOS paths and host paths by adding or removing one root prefix. map() and
 * unmap() ask path() for the root on each call, so a changed override takes effect at once. The
 * override is shared state guarded by a mutex, and it wins over the environment.
 */
#include "platform/foundation/Root.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::Root {
namespace {

std::mutex overrideMutex;
std::optional<std::string> testRoot;

std::vector<std::string_view> normalizedComponents(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view component = path.substr(start, end - start);
    // A ".." with nothing left to drop is ignored, which keeps the result under the root:
    // "/../a/./b/" gives "a" and "b".
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  return components;
}

// Already in the form normalizedComponents() gives: no empty, "." or ".." component, no trailing "/".
bool isNormalAbsolute(std::string_view path) {
  // Begins after the leading "/", which map() has already checked; `<=` makes a trailing slash
  // show up as an empty last component.
  for (size_t start = 1; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view component = path.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = end + 1;
  }
  return path.size() > 1;
}

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string path() {
  {
    std::lock_guard lock(overrideMutex);
    if (testRoot) return *testRoot;
  }
  const char* fromEnvironment = std::getenv("QV_PLATFORM_ROOT");
  if (!fromEnvironment || !*fromEnvironment) return "/";
  return withoutTrailingSlash(fromEnvironment);
}

std::string map(std::string_view macPath) {
  if (macPath.empty() || macPath.front() != '/') return std::string(macPath);
  std::string mapped = path();
  if (isNormalAbsolute(macPath)) {
    if (mapped == "/") return std::string(macPath);
    return mapped.append(macPath);
  }
  for (std::string_view component : normalizedComponents(macPath)) {
    if (mapped.back() != '/') mapped += '/';
    mapped += component;
  }
  return mapped;
}

std::optional<std::string> unmap(std::string_view hostPath) {
  std::string root = path();
  // A root of "/" already ends in the slash that the test below expects after the prefix, so it is
  // answered here.
  if (root == "/") return std::string(hostPath);
  if (hostPath == root) return "/";
  // The slash after the prefix is required: with the root "/data/mac", "/data/mac/x" gives "/x"
  // but "/data/macOS/x" is outside.
  if (hostPath.size() > root.size() && hostPath.substr(0, root.size()) == root &&
      hostPath[root.size()] == '/')
    return std::string(hostPath.substr(root.size()));
  return std::nullopt;
}

void overrideForTesting(std::optional<std::string> hostPath) {
  std::lock_guard lock(overrideMutex);
  testRoot = hostPath ? std::optional(withoutTrailingSlash(*hostPath)) : std::nullopt;
}

}  // namespace platform::Root
