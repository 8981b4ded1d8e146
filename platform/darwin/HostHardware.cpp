/*
 * Asks the simulated Mac's sysctl values first and falls back to Linux's own figures when a value
 * is absent or not positive.
 */
#include "platform/darwin/HostHardware.h"

#include <optional>

#include "platform/darwin/LinuxHardware.h"
#include "platform/darwin/Sysctl.h"

namespace platform::HostHardware {
namespace {

template <class T>
std::optional<T> sysctlValue(const char* name) {
  T value{};
  std::size_t size = sizeof value;
  // The size check turns away a value of another width: 4 bytes read into an 8-byte T would fill
  // only half of it.
  if (sysctlbyname(name, &value, &size, nullptr, 0) != 0 || size != sizeof value) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t physicalMemory() {
  auto memory = sysctlValue<std::int64_t>("hw.memsize");
  if (memory && *memory > 0) return static_cast<std::uint64_t>(*memory);
  return LinuxHardware::physicalMemory();
}

int processorCount() {
  auto count = sysctlValue<std::int32_t>("hw.ncpu");
  if (count && *count > 0) return *count;
  return LinuxHardware::configuredProcessors();
}

}  // namespace platform::HostHardware
