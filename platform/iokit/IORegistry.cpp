/*
 * Maps numeric names to iterators, services and connections, which share one number space in one
 * table guarded by one mutex. Lookups check the kind stored under a name, so a name of the wrong
 * kind is treated like an unknown one. Results are handed out as copies or shared pointers and
 * stay usable after another thread removes the name.
 */
#include "platform/iokit/IORegistry.h"

namespace platform {

IORegistry& IORegistry::shared() {
  // Never deleted, so names can still be resolved and released during static destruction.
  static auto* registry = new IORegistry;
  return *registry;
}

io_object_t IORegistry::add(Object object) {
  std::lock_guard lock(mutex_);
  // Steps over 0 and names still in use, so a counter that has wrapped around cannot give a live
  // object's name to another.
  do {
    ++lastName_;
  } while (lastName_ == MACH_PORT_NULL || objects_.contains(lastName_));
  objects_.emplace(lastName_, std::move(object));
  return lastName_;
}

io_iterator_t IORegistry::addIterator(std::vector<Service> services) {
  return add(Iterator{std::move(services), 0});
}

io_object_t IORegistry::addService(Service service) { return add(std::move(service)); }

io_object_t IORegistry::nextService(io_iterator_t iterator) {
  // The service is copied and the position advanced under one lock, so two threads do not get the
  // same element. The block then ends the lock because `add` takes the same mutex.
  Service next;
  {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(iterator);
    if (found == objects_.end()) return MACH_PORT_NULL;
    auto* state = std::get_if<Iterator>(&found->second);
    if (state == nullptr || state->next >= state->services.size()) return MACH_PORT_NULL;
    next = state->services[state->next++];
  }
  return add(std::move(next));
}

std::optional<IORegistry::Service> IORegistry::service(io_service_t service) const {
  std::lock_guard lock(mutex_);
  auto found = objects_.find(service);
  if (found == objects_.end()) return std::nullopt;
  if (const auto* object = std::get_if<Service>(&found->second)) return *object;
  return std::nullopt;
}

bool IORegistry::release(io_object_t object) {
  std::lock_guard lock(mutex_);
  auto found = objects_.find(object);
  // Connections are refused here; they leave through removeConnection, which hands back the
  // transport to be closed.
  if (found == objects_.end() || std::holds_alternative<Connection>(found->second)) return false;
  objects_.erase(found);
  return true;
}

io_connect_t IORegistry::addConnection(Connection connection) { return add(std::move(connection)); }

std::shared_ptr<SMCTransport> IORegistry::connection(io_connect_t connect) const {
  std::lock_guard lock(mutex_);
  auto found = objects_.find(connect);
  if (found == objects_.end()) return nullptr;
  if (const auto* object = std::get_if<Connection>(&found->second)) return object->transport;
  return nullptr;
}

std::shared_ptr<SMCTransport> IORegistry::removeConnection(io_connect_t connect) {
  std::lock_guard lock(mutex_);
  auto found = objects_.find(connect);
  if (found == objects_.end()) return nullptr;
  const auto* object = std::get_if<Connection>(&found->second);
  if (object == nullptr) return nullptr;
  // Copied before the erase, which destroys the object pointed to. Returning it lets the caller
  // close the transport without holding the registry's lock.
  auto transport = object->transport;
  objects_.erase(found);
  return transport;
}

}  // namespace platform
