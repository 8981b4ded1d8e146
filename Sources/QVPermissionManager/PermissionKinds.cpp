/*
 * Keeps one table row per permission kind and finds rows by type or by selector name. Probing and
 * opening go through the row's member pointers, called on the manager passed in, so neither needs
 * a switch over the kinds.
 */
#include "Sources/QVPermissionManager/PermissionKinds.h"

#include "Sources/QVPermissionManager/QVPermissionManager.h"

namespace QVPermissionManager {
namespace {

using Manager = QVPermissionManager;

// A type without a row has no probe and no opener. The table has static storage, so the row
// pointers handed out stay valid for the whole run.
constexpr PermissionKind kinds[] = {
    {QVPermissionAuthType::accessibility, &Manager::getPrivacyAccessibilityIsEnabled,
     &Manager::openPrivacyAccessibilitySetting, "openPrivacyAccessibilitySetting",
     "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"},
    {QVPermissionAuthType::fullDiskAccess, &Manager::getFullDiskAccessIsEnabled, &Manager::openFullDiskAccessSetting,
     "openFullDiskAccessSetting", "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"},
    {QVPermissionAuthType::screenCapture, &Manager::getScreenCaptureIsEnabled, &Manager::openScreenCaptureSetting,
     "openScreenCaptureSetting", "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"},
};

}  // namespace

const PermissionKind* permissionKind(QVPermissionAuthType type) {
  for (const auto& kind : kinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

const PermissionKind* permissionKindWithOpener(const std::string& selector) {
  // Compares the characters, case included, not the pointers.
  for (const auto& kind : kinds)
    if (selector == kind.openerSelector) return &kind;
  return nullptr;
}

std::optional<bool> probeAnswer(const QVPermissionManager& manager, QVPermissionAuthType type) {
  const PermissionKind* kind = permissionKind(type);
  // No row gives an empty answer, which callers can tell from false, the probe's own "not
  // enabled".
  if (!kind) return std::nullopt;
  return (manager.*kind->probe)();
}

void openSetting(const QVPermissionManager& manager, QVPermissionAuthType type) {
  if (const PermissionKind* kind = permissionKind(type)) (manager.*kind->opener)();
}

}  // namespace QVPermissionManager
