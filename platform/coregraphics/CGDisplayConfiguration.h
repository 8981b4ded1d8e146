#pragma once
// Display reconfiguration callbacks, as Quartz Display Services has them. The simulated Mac has no
// window server: a reconfiguration is announced by the system event "DisplayReconfigured"
// (WorkspaceEventMonitor.h) or by a test, through CGDisplayPostReconfiguration.
//
// A callback registered n times with the same user info runs n times per call. Callbacks run on the
// thread that announces the change, one call at a time; once removal has returned, the removed
// callback is not running and will not run again (a callback may remove itself).

#include <cstdint>

namespace platform {

using CGDirectDisplayID = std::uint32_t;
using CGDisplayChangeSummaryFlags = std::uint32_t;
using CGError = std::int32_t;

inline constexpr CGError kCGErrorSuccess = 0;
inline constexpr CGError kCGErrorIllegalArgument = 1001;

inline constexpr CGDisplayChangeSummaryFlags kCGDisplayBeginConfigurationFlag = 1u << 0;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayMovedFlag = 1u << 1;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplaySetMainFlag = 1u << 2;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplaySetModeFlag = 1u << 3;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayAddFlag = 1u << 4;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayRemoveFlag = 1u << 5;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayEnabledFlag = 1u << 8;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayDisabledFlag = 1u << 9;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayMirrorFlag = 1u << 10;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayUnMirrorFlag = 1u << 11;
inline constexpr CGDisplayChangeSummaryFlags kCGDisplayDesktopShapeChangedFlag = 1u << 12;

// The simulated Mac's one display.
inline constexpr CGDirectDisplayID kCGSimulatedMainDisplay = 1;

using CGDisplayReconfigurationCallBack = void (*)(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags,
                                                  void* userInfo);

// kCGErrorIllegalArgument for a null callback.
CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo);
// Removes every registration of the callback with that user info.
CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo);

// The system's side: runs every registered callback once with the display and flags, in the order
// they were registered.
void CGDisplayPostReconfiguration(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags);
// One whole reconfiguration of the main display, as the system reports it: a call before the
// change (kCGDisplayBeginConfigurationFlag) and one after it (kCGDisplaySetModeFlag and
// kCGDisplayDesktopShapeChangedFlag).
void CGDisplayPostMainDisplayReconfiguration();

}  // namespace platform
