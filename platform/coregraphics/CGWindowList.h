#pragma once
// The window server's list of windows and screen images. The simulated Mac has no window server:
// this process's windows come from whoever lists them (AppKit's ordered-in windows, front to back),
// the other processes' from "/private/var/run/WindowServer/windows.plist" under the root, an array
// of dictionaries with "pid" (integer), "layer" (integer), "name" (text, optional), "bounds"
// (dictionary of "X", "Y", "Width", "Height", top-left origin) and "onscreen" (Boolean), front to
// back. As the system does, other processes' window names are stripped unless this client holds
// "kTCCServiceScreenCapture", and the first screen-image request lists the client under Screen
// Recording as not allowed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Value.h"

namespace platform {

using CGWindowID = std::uint32_t;
inline constexpr CGWindowID kCGNullWindowID = 0;

using CGWindowListOption = std::uint32_t;
inline constexpr CGWindowListOption kCGWindowListOptionAll = 0;
inline constexpr CGWindowListOption kCGWindowListOptionOnScreenOnly = 1;
inline constexpr CGWindowListOption kCGWindowListOptionOnScreenAboveWindow = 2;
inline constexpr CGWindowListOption kCGWindowListOptionOnScreenBelowWindow = 4;
inline constexpr CGWindowListOption kCGWindowListOptionIncludingWindow = 8;
inline constexpr CGWindowListOption kCGWindowListExcludeDesktopElements = 16;

using CGWindowImageOption = std::uint32_t;
inline constexpr CGWindowImageOption kCGWindowImageDefault = 0;

// The desktop's levels; windows at or below the desktop icons' are desktop elements.
inline constexpr std::int32_t kCGDesktopWindowLevel = -2147483628;
inline constexpr std::int32_t kCGDesktopIconWindowLevel = -2147483603;

inline constexpr const char* kCGWindowNumber = "kCGWindowNumber";
inline constexpr const char* kCGWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kCGWindowOwnerName = "kCGWindowOwnerName";
inline constexpr const char* kCGWindowName = "kCGWindowName";
inline constexpr const char* kCGWindowLayer = "kCGWindowLayer";
inline constexpr const char* kCGWindowBounds = "kCGWindowBounds";
inline constexpr const char* kCGWindowIsOnscreen = "kCGWindowIsOnscreen";

inline constexpr const char* windowServerListPath = "/private/var/run/WindowServer/windows.plist";

// One window of this process, as its owner lists it.
struct CGOwnWindow {
  std::string name;
  std::int32_t layer = 0;
  CGRect bounds;  // top-left origin, in points
  bool onscreen = false;
  std::function<CGImageRef()> image;  // its contents at one pixel per point
};

// Who lists this process's windows, front to back (AppKit, once it has an application).
void CGSetOwnWindowsProvider(std::function<std::vector<CGOwnWindow>()> provider);

// The windows, front to back, each a dictionary of the keys above. Own windows come first and are
// numbered from 1 in their order, the others from 1001 in the file's. With
// kCGWindowListOptionOnScreenOnly only windows on screen; the windows above, below or only the
// window `relativeToWindow` with the options of those names; no desktop elements with
// kCGWindowListExcludeDesktopElements. None when the file is not an array of dictionaries.
std::optional<Value::Array> CGWindowListCopyWindowInfo(CGWindowListOption option, CGWindowID relativeToWindow);

// The windows of the list inside `screenBounds` (top-left origin), own windows drawn from their
// contents and others left blank. Null for an empty rectangle or a list that cannot be read.
CGImageRef CGWindowListCreateImage(CGRect screenBounds, CGWindowListOption listOption, CGWindowID windowID,
                                   CGWindowImageOption imageOption);

// Tests: the rectangles of the screen images asked for so far, in order.
std::vector<CGRect> CGWindowListImageRequests();

}  // namespace platform
