#pragma once
// Tells the window server (platform/coregraphics/CGWindowList.h) which windows this process has on
// screen: the shared application's ordered-in windows, front to back, titled by their titles, at
// their window levels, with their contents drawn by Snapshot.

namespace platform {

// Once is enough; later calls change nothing. The application does it when it is made.
void listOwnWindowsWithWindowServer();

}  // namespace platform
