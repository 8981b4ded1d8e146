/*
 * Collects facts about the Mac from the I/O Registry, sysctl and the network interface list. The
 * low-level readers return none for what is missing; the DeviceFacts constructor turns that into
 * empty text or a substitute, and the plain getters hand out references or values from the one
 * shared instance. Registry values all pass through Device::string, which trims them, while sysctl
 * texts are only cut at their first NUL. Registry handles and the interface list are released by
 * the function that obtained them, after the results have been read out.
 */
#include "Sources/QVKit/Device.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unicode/uchar.h>

#include <vector>

#include "Sources/QVKit/DeviceFacts.h"
#include "Sources/QVKit/Utf8.h"
#include "platform/darwin/HostHardware.h"
#include "platform/darwin/InterfaceAddresses.h"
#include "platform/darwin/Sysctl.h"
#include "platform/foundation/NSHost.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UTF16Text.h"
#include "platform/iokit/IOKitLib.h"
#include "platform/iokit/IORegistryEntry.h"

namespace QVKit {
namespace {

// Foundation's control characters: the Unicode categories Cc and Cf.
bool isControlCharacter(char32_t scalar) {
  const auto category = u_charType(static_cast<UChar32>(scalar));
  return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

// Works on whole scalars, not UTF-16 units, because a scalar outside the basic plane takes two
// units and a cut between them would leave half a pair.
std::string trimmingControlCharacters(const std::string& text) {
  const platform::UTF16Text units(text);
  // Holds one entry more than there are scalars, so that starts[last] is a valid cut position even
  // when nothing is trimmed. For "A" followed by a NUL it is {0, 1, 2}; `last` drops from 2 to 1
  // and the substring is units 0 to 1. Text made only of control characters ends with first ==
  // last and gives an empty result.
  std::vector<std::size_t> starts;  // of each scalar, and the end
  for (std::size_t offset = 0; offset < units.length(); offset = units.scalarEnd(offset)) starts.push_back(offset);
  starts.push_back(units.length());
  std::size_t first = 0;
  std::size_t last = starts.size() - 1;  // index of the end
  while (first < last && isControlCharacter(units.scalarAt(starts[first]))) ++first;
  while (last > first && isControlCharacter(units.scalarAt(starts[last - 1]))) --last;
  return platform::UTF16Text::utf8(
      std::u16string_view(units.units()).substr(starts[first], starts[last] - starts[first]));
}

// Control characters must go first: in "X", a space and a NUL, the space is only at the end once
// the NUL is gone. The result is empty text, not none, when nothing remains.
std::optional<std::string> registryText(const std::string& text) {
  return trimmingWhitespaceAndNewlines(trimmingControlCharacters(text));
}

// Runs `read` on the first matching service and owns the handle around it. The handle is released
// as soon as `read` returns, so `read` must return a finished value and not keep the handle.
template <class Read>
std::optional<platform::Value> onMatchingService(const std::string& serviceName, Read read) {
  platform::io_service_t service =
      platform::IOServiceGetMatchingService(Device::ioKitPort(), platform::IOServiceMatching(serviceName));
  if (service == platform::MACH_PORT_NULL) return std::nullopt;
  auto value = read(service);
  platform::IOObjectRelease(service);
  return value;
}

// For IPv4 addresses only, since the length passed is that of sockaddr_in; localIp checks the
// family before calling. NI_NUMERICHOST yields the digits without a name lookup. A failure gives
// empty text.
std::string numericHost(const sockaddr* address) {
  char host[1025] = {};
  if (getnameinfo(address, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return host;
}

std::string modelNumberOfDeviceTree() {
  platform::io_registry_entry_t root = platform::IORegistryEntryFromPath(Device::ioKitPort(), "IODeviceTree:/");
  if (root == platform::MACH_PORT_NULL) return {};
  // Each part is trimmed by Device::string before the two are joined, so a NUL ending the first
  // cannot land in the middle of the number. Both reads need `root`, which is released only
  // afterwards.
  auto part = [root](const char* key) {
    return Device::string(platform::IORegistryEntryCreateCFProperty(root, key)).value_or("");
  };
  std::string number = part("model-number") + part("region-info");
  platform::IOObjectRelease(root);
  return number;
}

}  // namespace

// Each fact has its own fallback, so one missing value does not affect the others. The product
// name is searched for below the platform expert entry as well, while the serial number and UUID
// are read from that entry alone.
DeviceFacts::DeviceFacts()
    : modelName(
          Device::string(Device::ioRegistrySearchProperty("IOPlatformExpertDevice", "product-name")).value_or("")),
      modelIdentifier(Device::sysctlString("hw.model").value_or("")),
      modelNumber(modelNumberOfDeviceTree()),
      chip(Device::sysctlString("machdep.cpu.brand_string").value_or("")),
      memory(platform::HostHardware::physicalMemory()),
      core{Device::sysctlInt("hw.physicalcpu").value_or(platform::HostHardware::processorCount()), 0, 0},
      serialNumber(
          Device::string(Device::ioRegistryProperty("IOPlatformExpertDevice", "IOPlatformSerialNumber")).value_or("")),
      uuid(Device::string(Device::ioRegistryProperty("IOPlatformExpertDevice", "IOPlatformUUID")).value_or("")) {}

const DeviceFacts& DeviceFacts::shared() {
  // Never destroyed, so the references that the getters return stay valid until the process ends,
  // even during static destruction.
  static const auto* facts = new DeviceFacts();
  return *facts;
}

std::string Device::localizedName() { return platform::NSHost::currentHost().localizedName().value_or("Unknown"); }
const std::string& Device::modelName() { return DeviceFacts::shared().modelName; }
const std::string& Device::modelIdentifier() { return DeviceFacts::shared().modelIdentifier; }
const std::string& Device::modelNumber() { return DeviceFacts::shared().modelNumber; }
const std::string& Device::chip() { return DeviceFacts::shared().chip; }
std::uint64_t Device::memory() { return DeviceFacts::shared().memory; }
const Device::Core& Device::core() { return DeviceFacts::shared().core; }
const std::string& Device::serialNumber() { return DeviceFacts::shared().serialNumber; }
const std::string& Device::uuid() { return DeviceFacts::shared().uuid; }

std::string Device::localIp() {
  ifaddrs* list = nullptr;
  if (platform::getifaddrs(&list) != 0) return {};
  std::string address;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr) continue;
    // This must precede numericHost, which reads the address as an IPv4 one; an interface's IPv6
    // and link-level entries are passed over here.
    if (entry->ifa_addr->sa_family != AF_INET) continue;
    const std::string name = entry->ifa_name;
    // There is no break, so a later match replaces an earlier one: en0 followed by en1 gives en1's
    // address.
    if (name == "en0" || name == "en1") address = numericHost(entry->ifa_addr);
  }
  // `address` is a copy of its own, so the list can be freed before it is returned.
  platform::freeifaddrs(list);
  return address;
}

std::uint32_t Device::ioKitPort() {
  // The same null port under both names.
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({12, 0, 0})
             ? platform::kIOMainPortDefault
             : platform::kIOMasterPortDefault;
}

std::optional<platform::Value> Device::ioRegistryProperty(const std::string& serviceName, const std::string& key) {
  return onMatchingService(serviceName, [&](platform::io_service_t service) {
    return platform::IORegistryEntryCreateCFProperty(service, key);
  });
}

std::optional<platform::Value> Device::ioRegistrySearchProperty(const std::string& serviceName,
                                                                const std::string& key) {
  return onMatchingService(serviceName, [&](platform::io_service_t service) {
    return platform::IORegistryEntrySearchCFProperty(service, platform::kIOServicePlane, key,
                                                     platform::kIORegistryIterateRecursively);
  });
}

std::optional<std::string> Device::string(const std::optional<platform::Value>& value) {
  if (!value) return std::nullopt;
  if (const auto* text = value->string()) return registryText(*text);
  if (const auto* bytes = value->data()) {
    std::string text(bytes->begin(), bytes->end());
    // Checked before trimming, because the trip through UTF-16 would replace invalid bytes instead
    // of rejecting the value.
    if (!isValidUtf8(text)) return std::nullopt;
    return registryText(text);
  }
  return std::nullopt;
}

std::optional<std::string> Device::sysctlString(const std::string& name) {
  std::size_t size = 0;
  // The first call, with a null buffer, only asks for the size. A size of 0 counts as missing.
  if (platform::sysctlbyname(name.c_str(), nullptr, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  std::string buffer(size, '\0');
  if (platform::sysctlbyname(name.c_str(), buffer.data(), &size, nullptr, 0) != 0) return std::nullopt;
  // The second call updates `size` to the bytes actually written, which may be fewer than were
  // announced. A value that has grown in between does not fit the buffer, so that call fails and
  // the result is none.
  buffer.resize(std::min(size, buffer.size()));
  // The text up to its first NUL, as the platform reads a C string.
  return platform::UTF16Text(buffer.substr(0, buffer.find('\0'))).utf8();
}

std::optional<std::int64_t> Device::sysctlInt(const std::string& name) {
  std::int32_t value = 0;
  std::size_t size = sizeof value;
  // The value is read as signed, so widening keeps the sign: a stored -1 stays -1 in 64 bits.
  if (platform::sysctlbyname(name.c_str(), &value, &size, nullptr, 0) != 0) return std::nullopt;
  return value;
}

}  // namespace QVKit
