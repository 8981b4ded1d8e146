/*
 * Accepts a raw byte by comparing it with the last enumerator, so the kinds must stay contiguous
 * from 0.
 */
#include "Sources/QVPermissionManager/QVPermissionAuthType.h"

namespace QVPermissionManager {

std::optional<QVPermissionAuthType> permissionAuthType(std::uint8_t rawValue) {
  if (rawValue > static_cast<std::uint8_t>(QVPermissionAuthType::screenCapture)) return std::nullopt;
  return static_cast<QVPermissionAuthType>(rawValue);
}

}  // namespace QVPermissionManager
