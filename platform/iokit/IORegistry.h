#pragma once
// The objects IOKit has handed out to this process: iterators, services and open connections,
// each under a port name that is never 0 and never that of another live object.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "platform/iokit/IOKitTypes.h"
#include "platform/iokit/IORegistryEntry.h"
#include "platform/iokit/SMCTransport.h"

namespace platform {

class IORegistry {
 public:
  // A service with a user client (the SMC) has a transport; an entry of the registry's planes
  // has its entry.
  struct Service {
    std::shared_ptr<SMCTransport> transport;
    IORegistryEntry::Ref entry;
  };
  struct Iterator {
    std::vector<Service> services;
    std::size_t next = 0;
  };
  struct Connection {
    std::shared_ptr<SMCTransport> transport;
  };

  static IORegistry& shared();

  io_iterator_t addIterator(std::vector<Service> services);
  // Hands out a service as a new object, which the caller releases.
  io_object_t addService(Service service);
  // Hands out the iterator's next service as a new object; 0 at the end or for a bad iterator.
  io_object_t nextService(io_iterator_t iterator);
  std::optional<Service> service(io_service_t service) const;
  // Releases an iterator or a service; false for anything else.
  bool release(io_object_t object);

  io_connect_t addConnection(Connection connection);
  std::shared_ptr<SMCTransport> connection(io_connect_t connect) const;
  // Forgets the connection and returns its transport (null for a handle that names none).
  std::shared_ptr<SMCTransport> removeConnection(io_connect_t connect);

 private:
  using Object = std::variant<Iterator, Service, Connection>;
  io_object_t add(Object object);

  mutable std::mutex mutex_;
  std::map<io_object_t, Object> objects_;
  io_object_t lastName_ = 0x1003;
};

}  // namespace platform
