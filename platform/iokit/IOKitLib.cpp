/*
 * Implements the IOKit calls as a thin layer over the shared IORegistry, which turns iterators,
 * services and connections into plain numbers. A matching dictionary is resolved to services that
 * carry either an SMC transport or a registry entry, and later calls look the number up again and
 * use whichever half is set. Property reads need the entry, while opening a user client needs the
 * transport. A caller talks to the SMC by matching, opening, calling and closing, and releases the
 * service name separately from the connection.
 */
#include "platform/iokit/IOKitLib.h"

#include <span>
#include <vector>

#include "platform/iokit/AppleSMC.h"
#include "platform/iokit/IORegistry.h"
#include "platform/iokit/SMCTransport.h"

namespace platform {

namespace {

constexpr const char* ProviderClassKey = "IOProviderClass";
constexpr task_port_t TaskSelf = 0x103;

std::vector<IORegistry::Service> registryServicesOfClass(std::string_view className) {
  std::vector<IORegistry::Service> services;
  for (auto& entry : IORegistryEntry::entriesOfClass(IORegistryEntry::planeRoot(kIOServicePlane), className))
    services.push_back(IORegistry::Service{nullptr, std::move(entry)});
  return services;
}

// Looks at the provider class alone and ignores other keys in the dictionary. A missing or
// non-string class matches nothing. The SMC class is answered from the attached transport and does
// not reach the service plane, so without an available transport the result is empty whatever the
// plane holds.
std::vector<IORegistry::Service> servicesMatching(const Value::Dict& matching) {
  auto providerClass = matching.find(ProviderClassKey);
  if (providerClass == matching.end()) return {};
  const std::string* className = providerClass->second.string();
  if (className == nullptr) return {};
  if (*className != AppleSMC::ServiceClass) return registryServicesOfClass(*className);
  auto transport = attachedAppleSMC();
  if (transport == nullptr || !transport->isAvailable()) return {};
  return {IORegistry::Service{std::move(transport), nullptr}};
}

// Null for an unknown name, for an iterator or connection, and for the SMC service, whose entry is
// null. Property reads on any of these therefore find nothing.
IORegistryEntry::Ref entryOf(io_registry_entry_t object) {
  auto service = IORegistry::shared().service(object);
  return service ? service->entry : nullptr;
}

}  // namespace

Value::Dict IOServiceMatching(std::string_view className) {
  return Value::Dict{{ProviderClassKey, Value(std::string(className))}};
}

kern_return_t IOServiceGetMatchingServices(mach_port_t mainPort, const Value::Dict& matching,
                                           io_iterator_t* existing) {
  // On a bad argument `existing` is left as it was. Finding no service is a success: the caller
  // gets an iterator that is already at its end and still has to be released.
  if (existing == nullptr || mainPort != kIOMainPortDefault) return kIOReturnBadArgument;
  *existing = IORegistry::shared().addIterator(servicesMatching(matching));
  return KERN_SUCCESS;
}

io_service_t IOServiceGetMatchingService(mach_port_t mainPort, const Value::Dict& matching) {
  if (mainPort != kIOMainPortDefault) return MACH_PORT_NULL;
  auto services = servicesMatching(matching);
  if (services.empty()) return MACH_PORT_NULL;
  // Registers the first match alone; the others are dropped without ever getting a name, so the
  // caller has one object to release.
  return IORegistry::shared().addService(std::move(services.front()));
}

io_object_t IOIteratorNext(io_iterator_t iterator) { return IORegistry::shared().nextService(iterator); }

kern_return_t IOObjectRelease(io_object_t object) {
  return IORegistry::shared().release(object) ? KERN_SUCCESS : kIOReturnBadArgument;
}

io_registry_entry_t IORegistryEntryFromPath(mach_port_t mainPort, std::string_view path) {
  // The first colon splits plane from path and later ones stay in the path: "IODeviceTree:/" has
  // it at index 12, giving plane "IODeviceTree" and path "/".
  const std::size_t colon = path.find(':');
  if (mainPort != kIOMainPortDefault || colon == std::string_view::npos) return MACH_PORT_NULL;
  auto entry = IORegistryEntry::atPath(IORegistryEntry::planeRoot(path.substr(0, colon)), path.substr(colon + 1));
  if (!entry) return MACH_PORT_NULL;
  return IORegistry::shared().addService({nullptr, std::move(entry)});
}

std::optional<Value> IORegistryEntryCreateCFProperty(io_registry_entry_t entry, std::string_view key, IOOptionBits) {
  return IORegistryEntrySearchCFProperty(entry, "", key, 0);
}

std::optional<Value> IORegistryEntrySearchCFProperty(io_registry_entry_t entry, std::string_view plane,
                                                     std::string_view key, IOOptionBits options) {
  auto found = entryOf(entry);
  if (!found) return std::nullopt;
  // Descends only when the caller names the plane the entry itself belongs to. Asking for parents
  // switches the descent off even if both bits are set (0x1 | 0x2), leaving a search of the entry
  // alone.
  const bool recursively = (options & kIORegistryIterateRecursively) && !(options & kIORegistryIterateParents) &&
                           found->plane == plane;
  if (const Value* value = found->searchProperty(key, recursively)) return *value;
  return std::nullopt;
}

task_port_t mach_task_self() { return TaskSelf; }

kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, std::uint32_t type,
                            io_connect_t* connect) {
  if (connect == nullptr) return kIOReturnBadArgument;
  *connect = MACH_PORT_NULL;
  // `connect` has been cleared by now, so each failure from here on leaves it at 0. An unknown
  // service is reported before a wrong task.
  auto found = IORegistry::shared().service(service);
  if (!found) return MACH_SEND_INVALID_DEST;
  if (owningTask != TaskSelf) return kIOReturnBadArgument;
  if (!found->transport) return kIOReturnUnsupported;
  // The connection is registered before the transport opens it because `open` takes the
  // connection's name. A refused open must take that registration back, or the name would stay in
  // the registry with no caller knowing it.
  io_connect_t opened = IORegistry::shared().addConnection({found->transport});
  kern_return_t result = found->transport->open(opened, type);
  if (result != KERN_SUCCESS) {
    IORegistry::shared().removeConnection(opened);
    return result;
  }
  *connect = opened;
  return KERN_SUCCESS;
}

kern_return_t IOServiceClose(io_connect_t connect) {
  // The name is removed first, so it is dead for later calls whatever `close` answers, and a
  // second close gets MACH_SEND_INVALID_DEST. The returned pointer keeps the transport alive for
  // the call below.
  auto transport = IORegistry::shared().removeConnection(connect);
  if (transport == nullptr) return MACH_SEND_INVALID_DEST;
  return transport->close(connect);
}

kern_return_t IOConnectCallStructMethod(io_connect_t connection, std::uint32_t selector,
                                        const void* inputStruct, std::size_t inputStructCnt,
                                        void* outputStruct, std::size_t* outputStructCnt) {
  auto transport = IORegistry::shared().connection(connection);
  if (transport == nullptr) return MACH_SEND_INVALID_DEST;
  // A null buffer is accepted only with a size of 0, which makes an empty span below.
  if ((inputStruct == nullptr && inputStructCnt != 0) || outputStructCnt == nullptr ||
      (outputStruct == nullptr && *outputStructCnt != 0)) {
    return kIOReturnBadArgument;
  }
  std::span<const std::uint8_t> input(static_cast<const std::uint8_t*>(inputStruct), inputStructCnt);
  std::span<std::uint8_t> output(static_cast<std::uint8_t*>(outputStruct), *outputStructCnt);
  // Starts at 0 and is copied out even when the call fails, so the caller's capacity does not
  // remain there looking like a byte count.
  std::size_t written = 0;
  kern_return_t result = transport->call(connection, selector, input, output, written);
  *outputStructCnt = written;
  return result;
}

}  // namespace platform
