#pragma once
// launchd stops the helper with SIGTERM (and a person may with SIGINT): normal charging is
// restored before the process ends, or the battery would stay held with nothing left to release
// it.

namespace helper::HelperTermination {

// From now on either signal ends the control for good, restores normal charging (trying for up to
// 2 seconds) and ends the process: with status 0, or 1 when the restore did not take.
void watch();

}  // namespace helper::HelperTermination
