#pragma once
// Mach port names as IOKit hands them out. 0 names nothing.

#include <cstdint>

namespace platform {

using mach_port_t = std::uint32_t;
using task_port_t = mach_port_t;
using io_object_t = mach_port_t;
using io_iterator_t = io_object_t;
using io_service_t = io_object_t;
using io_connect_t = io_object_t;
using io_registry_entry_t = io_object_t;
using IOOptionBits = std::uint32_t;

inline constexpr mach_port_t MACH_PORT_NULL = 0;
inline constexpr mach_port_t kIOMainPortDefault = MACH_PORT_NULL;
// Its name before macOS 12; the same null port.
inline constexpr mach_port_t kIOMasterPortDefault = MACH_PORT_NULL;

// Registry searches: below the entry (children, recursively), or above it.
inline constexpr IOOptionBits kIORegistryIterateRecursively = 0x1;
inline constexpr IOOptionBits kIORegistryIterateParents = 0x2;

}  // namespace platform
