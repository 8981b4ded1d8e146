#pragma once
// The IOKit calls the system's code makes to find a kernel service, open its user client and call
// it, and to read the properties of registry entries. The only service with a user client is
// AppleSMC, present while an SMC is attached (SMCTransport.h); without one, matching it finds
// nothing, as on a Mac without the service. Every other class is matched against the entries of
// the registry's service plane (IORegistryEntry.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/iokit/IOKitTypes.h"
#include "platform/iokit/IOReturn.h"

namespace platform {

// The matching dictionary for a service class: {"IOProviderClass": name}.
Value::Dict IOServiceMatching(std::string_view className);

// Fills `existing` with an iterator over the matching services (possibly none).
kern_return_t IOServiceGetMatchingServices(mach_port_t mainPort, const Value::Dict& matching,
                                           io_iterator_t* existing);
// The first matching service, which the caller releases; 0 when none matches.
io_service_t IOServiceGetMatchingService(mach_port_t mainPort, const Value::Dict& matching);
// The next object of the iterator, which the caller releases; 0 at the end.
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);

// The entry at "PLANE:/path" ("IODeviceTree:/"), which the caller releases; 0 when there is none.
io_registry_entry_t IORegistryEntryFromPath(mach_port_t mainPort, std::string_view path);
// A copy of the entry's property; none when the entry has no such property (or is no entry).
std::optional<Value> IORegistryEntryCreateCFProperty(io_registry_entry_t entry, std::string_view key,
                                                     IOOptionBits options = 0);
// The same, looked for in the entry and, with kIORegistryIterateRecursively, the entries below it
// in `plane`, depth first. The registry keeps no parent links: kIORegistryIterateParents searches
// the entry alone.
std::optional<Value> IORegistryEntrySearchCFProperty(io_registry_entry_t entry, std::string_view plane,
                                                     std::string_view key, IOOptionBits options);

task_port_t mach_task_self();

// Opens the service's user client; `connect` is 0 when it fails (kIOReturnUnsupported for a
// service without one).
kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, std::uint32_t type,
                            io_connect_t* connect);
kern_return_t IOServiceClose(io_connect_t connect);
// On entry `outputStructCnt` holds the capacity of `outputStruct`; on return, what was written.
kern_return_t IOConnectCallStructMethod(io_connect_t connection, std::uint32_t selector,
                                        const void* inputStruct, std::size_t inputStructCnt,
                                        void* outputStruct, std::size_t* outputStructCnt);

}  // namespace platform
