#pragma once
// What ProcessInfo answers about the machine: its physical memory and processor count, from the
// sysctl values "hw.memsize" and "hw.ncpu" (Sysctl.h), and from Linux's own answers when the
// simulated Mac has no such facts (the platform always answers these).

#include <cstdint>

namespace platform::HostHardware {

std::uint64_t physicalMemory();
int processorCount();

}  // namespace platform::HostHardware
