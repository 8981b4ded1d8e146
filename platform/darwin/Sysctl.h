#pragma once
// sysctlbyname: the kernel state variables the system reads, as facts of the simulated Mac.
//
// A name's value comes from the root's sysctl facts (Facts.h: a property-list dictionary of
// name -> text or integer); where the root is "/" and the facts do not name it, from Linux's own
// answer. Names and their types:
//   "hw.model"                  text     Linux: DMI product_name
//   "machdep.cpu.brand_string"  text     Linux: the processor's model name (/proc/cpuinfo)
//   "hw.physicalcpu"            int32    Linux: the distinct cores of /proc/cpuinfo
//   "hw.logicalcpu", "hw.ncpu"  int32    Linux: the online / configured processors
//   "hw.memsize"                int64    Linux: the physical memory in bytes
// A text is handed out with its terminating NUL; an integer in its own width.

#include <cstddef>

namespace platform {

// As the system's: with `oldp` null, the size the value needs goes to *oldlenp; otherwise the
// value is copied there and *oldlenp set to its size. Returns 0, or -1 with errno: ENOENT for a
// name without a value, ENOMEM when *oldlenp is smaller than the value, EINVAL for a missing
// name or size, EPERM for any attempt to set a value.
int sysctlbyname(const char* name, void* oldp, std::size_t* oldlenp, const void* newp, std::size_t newlen);

}  // namespace platform
