#pragma once
// How the workspace opens an application: NSWorkspaceOpenConfiguration, and the launch options of
// the older launch calls.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NSWorkspaceOpenConfiguration {
  bool activates = true;
  std::vector<std::string> arguments;  // handed to a new process only
  bool createsNewApplicationInstance = false;
  bool operator==(const NSWorkspaceOpenConfiguration&) const = default;
};

using NSWorkspaceLaunchOptions = std::uint32_t;
inline constexpr NSWorkspaceLaunchOptions NSWorkspaceLaunchWithoutActivation = 0x00000200;
inline constexpr NSWorkspaceLaunchOptions NSWorkspaceLaunchDefault = 0x00010000;  // asynchronous
inline constexpr NSWorkspaceLaunchOptions NSWorkspaceLaunchNewInstance = 0x00080000;

}  // namespace platform
