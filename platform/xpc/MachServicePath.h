#pragma once
// Where a Mach service's socket lives on the simulated Mac: "/private/var/run/xpc/<name>" under
// the root, reachable by anyone, as launchd's Mach services are.

#include <optional>
#include <string>

namespace platform::MachServicePath {

inline constexpr const char* folder = "/private/var/run/xpc/";

// The host path of the service's socket; none for a name that is empty, ".", "..", holds "/" or a
// control character, or makes a path too long for a socket address.
std::optional<std::string> hostPath(const std::string& machServiceName);

}  // namespace platform::MachServicePath
