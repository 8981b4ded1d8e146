#pragma once
// Restoring normal charging from the helper's edges (a connection's end, uninstall, a terminating
// signal): closeSMC() under the control lock once the control loop has been started. Before the
// first start request nothing has opened the SMC, and the control loop is not made just to find
// that out.

namespace helper::ControlRestore {

// Called by the first start request, before the control loop is taken.
void controlStarted();
void restoreNormalCharging();

}  // namespace helper::ControlRestore
