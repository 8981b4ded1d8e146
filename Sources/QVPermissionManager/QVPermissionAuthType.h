#pragma once
// The privacy permissions the onboarding knows, with their fixed raw values.

#include <cstdint>
#include <optional>

namespace QVPermissionManager {

enum class QVPermissionAuthType : std::uint8_t {
  none = 0,  // no permission behind it: no probe, no pane, no icon
  accessibility = 1,
  fullDiskAccess = 2,
  screenCapture = 3,
};

// The kind of a raw value: 0 to 3; none for 4 and above.
std::optional<QVPermissionAuthType> permissionAuthType(std::uint8_t rawValue);

}  // namespace QVPermissionManager
