#pragma once
// The IOKit calls the system's code makes to find a kernel service, open its user client and call
// it. The only service this platform has is AppleSMC, present while an SMC is attached
// (SMCTransport.h); without one, matching finds nothing, as on a Mac without the service.

#include <cstddef>
#include <cstdint>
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
// The next object of the iterator, which the caller releases; 0 at the end.
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);

task_port_t mach_task_self();

// Opens the service's user client; `connect` is 0 when it fails.
kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, std::uint32_t type,
                            io_connect_t* connect);
kern_return_t IOServiceClose(io_connect_t connect);
// On entry `outputStructCnt` holds the capacity of `outputStruct`; on return, what was written.
kern_return_t IOConnectCallStructMethod(io_connect_t connection, std::uint32_t selector,
                                        const void* inputStruct, std::size_t inputStructCnt,
                                        void* outputStruct, std::size_t* outputStructCnt);

}  // namespace platform
