#pragma once
// Power-management assertions. An assertion belongs to the process that made it and to the machine
// it was made against (the attached machine, PowerSourceHost.h); it ends when released, when that
// machine is no longer attached, or with the process. While a "DisableInflow" assertion is held at
// level on, the machine takes no power from its adapter, so the battery runs down with the adapter
// connected. Without an attached machine there is no charger to hold off, and such an assertion is
// refused.

#include <cstdint>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/iokit/IOReturn.h"

namespace platform {

using IOPMAssertionID = std::uint32_t;
using IOPMAssertionLevel = std::uint32_t;

inline constexpr IOPMAssertionID kIOPMNullAssertionID = 0;
inline constexpr IOPMAssertionLevel kIOPMAssertionLevelOff = 0;
inline constexpr IOPMAssertionLevel kIOPMAssertionLevelOn = 255;
inline constexpr const char* kIOPMAssertionTypeDisableInflow = "DisableInflow";

inline constexpr const char* kIOPMAssertionTypeKey = "AssertType";
inline constexpr const char* kIOPMAssertionNameKey = "AssertName";
inline constexpr const char* kIOPMAssertionLevelKey = "AssertLevel";
inline constexpr const char* kIOPMAssertionIDKey = "AssertionId";

// kIOReturnBadArgument for an empty type, a level other than off or on, or no place for the ID;
// kIOReturnUnsupported for "DisableInflow" without a machine.
IOReturn IOPMAssertionCreateWithName(std::string_view type, IOPMAssertionLevel level, std::string_view name,
                                     IOPMAssertionID* assertionID);
// kIOReturnNotFound for an assertion this process does not hold (any more).
IOReturn IOPMAssertionRelease(IOPMAssertionID assertionID);

// The assertions this process holds, under its process ID as text: one dictionary each with its
// type, name, level and ID.
Value::Dict IOPMCopyAssertionsByProcess();

// Tests: while this lives, creations and releases answer these codes (kIOReturnSuccess: work as
// usual) and change nothing. Scopes nest.
class ScopedPowerAssertionFaults {
 public:
  ScopedPowerAssertionFaults(IOReturn create, IOReturn release);
  ~ScopedPowerAssertionFaults();
  ScopedPowerAssertionFaults(const ScopedPowerAssertionFaults&) = delete;
  ScopedPowerAssertionFaults& operator=(const ScopedPowerAssertionFaults&) = delete;

 private:
  IOReturn previousCreate_;
  IOReturn previousRelease_;
};

}  // namespace platform
