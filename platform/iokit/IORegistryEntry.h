#pragma once
// The I/O Registry of the simulated Mac: two planes of entries, each with a class, a name,
// properties and children. A plane comes from the root's facts (Facts.h), written as
// "ioreg -a -l -p PLANE" writes it: the plane's "Root" entry as a dictionary whose keys
// "IOObjectClass", "IORegistryEntryName" and "IORegistryEntryChildren" (an array of entries of
// the same form) describe the entry, and whose other keys are its properties. Where the root
// is "/" and a plane has no facts, Linux answers: the service plane holds an
// "IOPlatformExpertDevice" with the DMI table's product name ("product-name", bytes ending in
// NUL), serial number and UUID (upper case), and the device tree its "/" entry, without
// properties. Under any other root a plane without facts is empty.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

inline constexpr const char* kIOServicePlane = "IOService";
inline constexpr const char* kIODeviceTreePlane = "IODeviceTree";

struct IORegistryEntry {
  using Ref = std::shared_ptr<const IORegistryEntry>;

  std::string plane;
  std::string className;
  std::string name;
  Value::Dict properties;
  std::vector<Ref> children;

  // The plane's root entry, read afresh; none for a plane this Mac does not have.
  static Ref planeRoot(std::string_view plane);

  // The entries at or below `root` whose class is `className`, depth first, in order.
  static std::vector<Ref> entriesOfClass(const Ref& root, std::string_view className);
  // The property here, or (recursively) in the first entry below that has it.
  const Value* searchProperty(std::string_view key, bool recursively) const;
  // The entry a path of names leads to from the plane's "/" (the root's first child): "/" itself,
  // "/chosen", ...; none when a name is not found.
  static Ref atPath(const Ref& root, std::string_view path);
};

}  // namespace platform
