#pragma once
// The simulated Mac's root directory. Every absolute macOS path the system uses
// ("/Users/...", "/Library/...") is mapped under it here and nowhere else; the
// system's code keeps the literal paths and logs them as they are.

#include <optional>
#include <string>
#include <string_view>

namespace platform::Root {

// Host path of the root: QV_PLATFORM_ROOT, or "/" when unset or empty.
std::string path();

// The host path of an absolute macOS path. ".." and "." are resolved lexically and
// can never climb above the root. Relative paths are returned unchanged.
std::string map(std::string_view macPath);

// The macOS path of a host path inside the root; none for a path outside it.
std::optional<std::string> unmap(std::string_view hostPath);

// Tests only: use `hostPath` as the root instead of the environment (none restores it).
void overrideForTesting(std::optional<std::string> hostPath);

}  // namespace platform::Root
