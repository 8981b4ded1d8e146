#pragma once
// Linux's own answers to the hardware questions the Mac answers from its registry and sysctl:
// the firmware's DMI table (/sys/class/dmi/id) and /proc/cpuinfo. Used only when the simulated
// Mac's root is "/", for the facts that have a true Linux equivalent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::LinuxHardware {

// A DMI field ("product_name", "product_serial", "product_uuid"), trimmed; none when it is
// missing, empty or not readable (the serial and UUID are root's only).
std::optional<std::string> dmi(const std::string& field);

// The first "model name" of /proc/cpuinfo text.
std::optional<std::string> cpuBrand(std::string_view cpuinfo);
// The number of distinct ("physical id", "core id") pairs of /proc/cpuinfo text; none when the
// text names no cores.
std::optional<int> physicalCores(std::string_view cpuinfo);
// /proc/cpuinfo itself; empty when it cannot be read.
std::string cpuinfo();

std::uint64_t physicalMemory();
int configuredProcessors();
int onlineProcessors();

}  // namespace platform::LinuxHardware
