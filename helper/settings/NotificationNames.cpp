/*
 * Supplies the notification names as strings built on first call and kept until exit, so the
 * returned references can be held. Sender and receiver match on the exact text, so both must
 * change together.
 */
#include "helper/settings/NotificationNames.h"

namespace helper {

const std::string& NotificationNameNeedRefreshBatteryControl() {
  static const std::string name = "NotificationNameNeedRefreshBatteryControl";
  return name;
}

const std::string& NotificationNameUninstallPlugIn() {
  static const std::string name = "NotificationNameUninstallPlugIn";
  return name;
}

const std::string& NotificationNameUninstallPlugInSuccessfully() {
  static const std::string name = "NotificationNameUninstallPlugInSuccessfully";
  return name;
}

const std::string& NotificationNameSMCBatteryInfoUpdated_Battery() {
  static const std::string name = "NotificationNameSMCBatteryInfoUpdated_Battery";
  return name;
}

}  // namespace helper
