#pragma once
// Tells the window server (platform/coregraphics/CGWindowList.h) which windows this process has on
// screen: the shared application's ordered-in windows, front to back, titled by their titles, at
// their window levels, with their contents drawn by whoever draws windows (Snapshot, when the
// program has it: a program that only lists windows draws nothing).

#include "platform/coregraphics/CGImage.h"

namespace platform {

class NSWindow;

// Once is enough; later calls change nothing. Every window does it when it is made.
void listOwnWindowsWithWindowServer();

// How a window's contents are drawn for screen images; without one they are blank.
using OwnWindowRenderer = CGImageRef (*)(const NSWindow& window);
void setOwnWindowRenderer(OwnWindowRenderer renderer);

}  // namespace platform
