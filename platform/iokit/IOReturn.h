#pragma once
// Kernel and IOKit result codes, and their texts as the system prints them.

#include <cstdint>

namespace platform {

using kern_return_t = std::int32_t;
using IOReturn = kern_return_t;

inline constexpr kern_return_t KERN_SUCCESS = 0;
inline constexpr kern_return_t KERN_INVALID_ARGUMENT = 4;
inline constexpr kern_return_t KERN_FAILURE = 5;
// A message sent to a port name that names nothing (a closed or made-up handle).
inline constexpr kern_return_t MACH_SEND_INVALID_DEST = 0x10000003;

// IOKit's common codes: system iokit (0x38 << 26), subsystem common (0).
constexpr IOReturn iokitCommonError(std::uint32_t code) { return static_cast<IOReturn>(0xe0000000u | code); }

inline constexpr IOReturn kIOReturnSuccess = 0;
inline constexpr IOReturn kIOReturnError = iokitCommonError(0x2bc);
inline constexpr IOReturn kIOReturnNoMemory = iokitCommonError(0x2bd);
inline constexpr IOReturn kIOReturnNoResources = iokitCommonError(0x2be);
inline constexpr IOReturn kIOReturnIPCError = iokitCommonError(0x2bf);
inline constexpr IOReturn kIOReturnNoDevice = iokitCommonError(0x2c0);
inline constexpr IOReturn kIOReturnNotPrivileged = iokitCommonError(0x2c1);
inline constexpr IOReturn kIOReturnBadArgument = iokitCommonError(0x2c2);
inline constexpr IOReturn kIOReturnExclusiveAccess = iokitCommonError(0x2c5);
inline constexpr IOReturn kIOReturnUnsupported = iokitCommonError(0x2c7);
inline constexpr IOReturn kIOReturnInternalError = iokitCommonError(0x2c9);
inline constexpr IOReturn kIOReturnIOError = iokitCommonError(0x2ca);
inline constexpr IOReturn kIOReturnNotOpen = iokitCommonError(0x2cd);
inline constexpr IOReturn kIOReturnBusy = iokitCommonError(0x2d5);
inline constexpr IOReturn kIOReturnTimeout = iokitCommonError(0x2d6);
inline constexpr IOReturn kIOReturnOffline = iokitCommonError(0x2d7);
inline constexpr IOReturn kIOReturnNotReady = iokitCommonError(0x2d8);
inline constexpr IOReturn kIOReturnNotPermitted = iokitCommonError(0x2e2);
inline constexpr IOReturn kIOReturnNotResponding = iokitCommonError(0x2ed);
inline constexpr IOReturn kIOReturnAborted = iokitCommonError(0x2eb);
inline constexpr IOReturn kIOReturnNotFound = iokitCommonError(0x2f0);

// The system's text for a code, e.g. "(iokit/common) general error"; "unknown error code" for a
// code it has no text for. Never null; the text lives for the process.
const char* mach_error_string(kern_return_t code);

}  // namespace platform
