/*
 * Maps result codes to fixed texts through a table searched from the top. The Mach and IOKit codes
 * share one number space, so one table serves both.
 */
#include "platform/iokit/IOReturn.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// The size must be raised with each new row, or the extra row will not compile. KERN_SUCCESS comes
// first and also answers for kIOReturnSuccess, since both are 0.
constexpr std::array<std::pair<kern_return_t, const char*>, 24> errorTexts{{
    {KERN_SUCCESS, "(os/kern) successful"},
    {KERN_INVALID_ARGUMENT, "(os/kern) invalid argument"},
    {KERN_FAILURE, "(os/kern) failure"},
    {MACH_SEND_INVALID_DEST, "(ipc/send) invalid destination port"},
    {kIOReturnError, "(iokit/common) general error"},
    {kIOReturnNoMemory, "(iokit/common) memory allocation error"},
    {kIOReturnNoResources, "(iokit/common) resource shortage"},
    {kIOReturnIPCError, "(iokit/common) Mach IPC failure"},
    {kIOReturnNoDevice, "(iokit/common) no such device"},
    {kIOReturnNotPrivileged, "(iokit/common) privilege violation"},
    {kIOReturnBadArgument, "(iokit/common) invalid argument"},
    {kIOReturnExclusiveAccess, "(iokit/common) device is exclusive access"},
    {kIOReturnUnsupported, "(iokit/common) unsupported function"},
    {kIOReturnInternalError, "(iokit/common) internal driver error"},
    {kIOReturnIOError, "(iokit/common) I/O error"},
    {kIOReturnNotOpen, "(iokit/common) device is not open"},
    {kIOReturnBusy, "(iokit/common) device is busy"},
    {kIOReturnTimeout, "(iokit/common) I/O timeout"},
    {kIOReturnOffline, "(iokit/common) device offline"},
    {kIOReturnNotReady, "(iokit/common) not ready"},
    {kIOReturnNotPermitted, "(iokit/common) not permitted"},
    {kIOReturnNotResponding, "(iokit/common) device not responding"},
    {kIOReturnAborted, "(iokit/common) operation was aborted"},
    {kIOReturnNotFound, "(iokit/common) data was not found"},
}};

}  // namespace

// Compares whole codes, not their parts: 0xe00002bc is kIOReturnError and gets its text, while a
// bare 0x2bc matches no row. The texts are literals, so the caller must not free them.
const char* mach_error_string(kern_return_t code) {
  for (const auto& [known, text] : errorTexts) {
    if (known == code) return text;
  }
  return "unknown error code";
}

}  // namespace platform
