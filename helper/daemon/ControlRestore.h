#pragma once
// Restoring normal charging from the helper's edges (a connection's end, uninstall, a terminating
// signal): closeSMC() under the control lock once the control loop has been started. Before the
// first start request nothing has opened the SMC, and the control loop is not made just to find
// that out.

namespace helper::ControlRestore {

// Called by every start request, before the control loop is taken; false once endControl() has
// begun, and the request must then not begin the control.
bool controlStarted();
// One try; true once normal charging is restored (or nothing had to be). A failed one is tried
// again by the later passes.
bool restoreNormalCharging();
// For an uninstall: the control stops, then normal charging is restored, tried for up to 2 seconds,
// waiting for a pass in progress no longer than one SMC call may take; true once it is restored. A
// start request begins the control again.
bool finishControl();
// The same for a terminating signal, for good: the process exits next, so no start request begins
// the control again, whether it came before the first start or races this one.
bool endControl();

}  // namespace helper::ControlRestore
