#pragma once
// What belongs to each permission kind: its probe, its opener (also by selector name) and its
// pane's address, in one table.

#include <optional>
#include <string>

#include "Sources/QVPermissionManager/QVPermissionAuthType.h"

namespace QVPermissionManager {

class QVPermissionManager;

struct PermissionKind {
  QVPermissionAuthType type;
  bool (QVPermissionManager::*probe)() const;
  void (QVPermissionManager::*opener)() const;
  const char* openerSelector;
  const char* paneAddress;
};

// The entry of a kind with a permission behind it; none for `none`.
const PermissionKind* permissionKind(QVPermissionAuthType type);
// The entry whose opener has that selector name; none for any other name.
const PermissionKind* permissionKindWithOpener(const std::string& selector);

// The kind's probe on the manager; none for a kind without one.
std::optional<bool> probeAnswer(const QVPermissionManager& manager, QVPermissionAuthType type);
// The kind's opener on the manager; nothing for a kind without one.
void openSetting(const QVPermissionManager& manager, QVPermissionAuthType type);

}  // namespace QVPermissionManager
