/*
 * Passes the interface calls on to the system unless a test has installed entries, in which case
 * it builds a linked list from them. Lists built here are kept in a map under their head pointer,
 * so that the release call can tell them from the system's and free each in its own way. One mutex
 * guards both the installed entries and that map.
 */
#include "platform/darwin/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

using Entries = std::vector<ScopedInterfaceAddresses::Entry>;

// A test's list: the nodes and everything they point at, in one allocation per entry.
struct Node {
  ifaddrs entry{};
  sockaddr_storage address{};
  std::string name;
};

struct InjectedList {
  std::vector<std::unique_ptr<Node>> nodes;
};

struct Injection {
  std::mutex mutex;
  // An inner none makes the call fail, while an empty vector makes it succeed with a null list.
  std::optional<std::optional<Entries>> entries;  // outer none: the machine's own
  std::map<ifaddrs*, std::unique_ptr<InjectedList>> handedOut;
};

Injection& injection() {
  static auto* current = new Injection();
  return *current;
}

void fillAddress(Node& node, const std::optional<std::string>& text) {
  if (!text) return;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&node.address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&node.address);
  if (inet_pton(AF_INET, text->c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
  } else if (inet_pton(AF_INET6, text->c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
  } else {
    // Text that is neither IPv4 nor IPv6 leaves ifa_addr null, just like an entry without an
    // address.
    return;
  }
  node.entry.ifa_addr = reinterpret_cast<sockaddr*>(&node.address);
}

std::unique_ptr<InjectedList> listOf(const Entries& entries) {
  auto list = std::make_unique<InjectedList>();
  for (const auto& entry : entries) {
    auto node = std::make_unique<Node>();
    node->name = entry.name;
    // ifa_name and ifa_addr point into the node itself, so each node has its own allocation and
    // stays put when the vector grows.
    node->entry.ifa_name = node->name.data();
    fillAddress(*node, entry.address);
    if (!list->nodes.empty()) list->nodes.back()->entry.ifa_next = &node->entry;
    list->nodes.push_back(std::move(node));
  }
  return list;
}

}  // namespace

int getifaddrs(ifaddrs** list) {
  if (list == nullptr) {
    errno = EINVAL;
    return -1;
  }
  auto& current = injection();
  std::lock_guard lock(current.mutex);
  if (!current.entries) return ::getifaddrs(list);
  if (!*current.entries) {
    errno = ENOMEM;
    return -1;
  }
  auto injected = listOf(**current.entries);
  *list = injected->nodes.empty() ? nullptr : &injected->nodes.front()->entry;
  if (*list) current.handedOut.emplace(*list, std::move(injected));
  return 0;
}

void freeifaddrs(ifaddrs* list) {
  if (list == nullptr) return;
  auto& current = injection();
  {
    std::lock_guard lock(current.mutex);
    // Erasing the map entry destroys the nodes; a pointer that is not found came from the system.
    if (current.handedOut.erase(list) > 0) return;
  }
  ::freeifaddrs(list);
}

ScopedInterfaceAddresses::ScopedInterfaceAddresses(std::optional<std::vector<Entry>> entries) {
  auto& current = injection();
  std::lock_guard lock(current.mutex);
  current.entries = std::move(entries);
}

ScopedInterfaceAddresses::~ScopedInterfaceAddresses() {
  auto& current = injection();
  std::lock_guard lock(current.mutex);
  // Lists already handed out stay in the map, so a caller may still release one after the scope
  // has ended.
  current.entries.reset();
}

}  // namespace platform
