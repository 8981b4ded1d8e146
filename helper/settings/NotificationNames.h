#pragma once
// The distributed notifications between the main application and the helper; each name is its own
// text.

#include <string>

namespace helper {

// Main application to helper: run a control pass now.
const std::string& NotificationNameNeedRefreshBatteryControl();
// Main application to helper: restore charging and remove the makers' former helper.
const std::string& NotificationNameUninstallPlugIn();
// Helper to main application: that removal starts.
const std::string& NotificationNameUninstallPlugInSuccessfully();
// Helper to main application, on every pass once the SMC is open: {"temperature": degrees Celsius}.
const std::string& NotificationNameSMCBatteryInfoUpdated_Battery();

}  // namespace helper
