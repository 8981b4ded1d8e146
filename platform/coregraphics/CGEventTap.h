#pragma once
// Event taps: a process with Accessibility trust filters the keyboard and mouse events before any
// application sees them. A tap takes events once it is enabled and its run-loop source has been
// added to a run loop; the key pipeline of the simulated Mac hands each event to EventTaps::filter
// on the main thread, which runs the taps newest first (head-inserted taps before older ones,
// tail-appended ones after). A callback that takes longer than the system's time-out (one second)
// disables its tap, which then hears kCGEventTapDisabledByTimeout; tests can time a tap out too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/coregraphics/CGEvent.h"

namespace platform {

using CGEventMask = std::uint64_t;
constexpr CGEventMask CGEventMaskBit(CGEventType type) { return CGEventMask{1} << type; }

inline constexpr CGEventType kCGEventTapDisabledByTimeout = static_cast<CGEventType>(0xFFFFFFFE);
inline constexpr CGEventType kCGEventTapDisabledByUserInput = static_cast<CGEventType>(0xFFFFFFFF);

enum CGEventTapPlacement : std::uint32_t { kCGHeadInsertEventTap = 0, kCGTailAppendEventTap = 1 };
enum CGEventTapOptions : std::uint32_t { kCGEventTapOptionDefault = 0, kCGEventTapOptionListenOnly = 1 };

struct CGEventTapProxyData;
using CGEventTapProxy = CGEventTapProxyData*;
// Returns the event to pass on (the same one, or another), or none to swallow it.
using CGEventTapCallBack = CGEventRef (*)(CGEventTapProxy proxy, CGEventType type, CGEventRef event, void* userInfo);

class CFMachPort;
using CFMachPortRef = std::shared_ptr<CFMachPort>;
class CFRunLoopSource;
using CFRunLoopSourceRef = std::shared_ptr<CFRunLoopSource>;
struct CFRunLoop;
using CFRunLoopRef = CFRunLoop*;
using CFAllocatorRef = const void*;
using CFRunLoopMode = std::string;
inline const CFRunLoopMode kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode";
inline const CFRunLoopMode kCFRunLoopCommonModes = "kCFRunLoopCommonModes";

// None without Accessibility trust, or for a callback of none. A new tap is enabled.
CFMachPortRef CGEventTapCreate(CGEventTapLocation tap, CGEventTapPlacement place, CGEventTapOptions options,
                               CGEventMask eventsOfInterest, CGEventTapCallBack callback, void* userInfo);
void CGEventTapEnable(const CFMachPortRef& tap, bool enable);
bool CGEventTapIsEnabled(const CFMachPortRef& tap);

CFRunLoopSourceRef CFMachPortCreateRunLoopSource(CFAllocatorRef allocator, const CFMachPortRef& port, long order);
CFRunLoopRef CFRunLoopGetCurrent();
void CFRunLoopAddSource(CFRunLoopRef runLoop, const CFRunLoopSourceRef& source, const CFRunLoopMode& mode);
void CFRunLoopRemoveSource(CFRunLoopRef runLoop, const CFRunLoopSourceRef& source, const CFRunLoopMode& mode);

namespace EventTaps {

// The event after every serving tap that wants its type; none when one swallowed it.
CGEventRef filter(CGEventRef event);
// The taps serving now (created, enabled, their source in a run loop, still held), in filter order.
std::vector<CFMachPortRef> serving();
// Tests: disables the tap as a time-out does and tells its callback.
void timeOut(const CFMachPortRef& tap);

}  // namespace EventTaps

}  // namespace platform
