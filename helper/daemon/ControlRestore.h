#pragma once
// Restoring normal charging from the helper's edges (a connection's end, uninstall, a terminating
// signal): closeSMC() under the control lock once the control loop has been started. Before the
// first start request nothing has opened the SMC, and the control loop is not made just to find
// that out.

namespace helper::ControlRestore {

// Called by the first start request, before the control loop is taken.
void controlStarted();
void restoreNormalCharging();
// For the helper's end (uninstall, a terminating signal): the control stops for good, then normal
// charging is restored, so that nothing holds the battery again afterwards. A start request begins
// it again.
void finishControl();

}  // namespace helper::ControlRestore
