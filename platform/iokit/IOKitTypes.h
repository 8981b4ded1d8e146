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

inline constexpr mach_port_t MACH_PORT_NULL = 0;
inline constexpr mach_port_t kIOMainPortDefault = MACH_PORT_NULL;

}  // namespace platform
