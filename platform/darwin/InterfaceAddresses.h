#pragma once
// getifaddrs: the machine's network interfaces and their addresses, the same call as on the Mac
// (the interface names are the machine's own: "eth0", "wlan0" here). Tests put entries of their
// own in its place.

#include <ifaddrs.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// As the system's: 0 and a list that freeifaddrs releases, or -1 with errno. Call them by their
// qualified names: the system's own, found through the arguments' type, are no stand-ins.
int getifaddrs(ifaddrs** list);
void freeifaddrs(ifaddrs* list);

// Tests: while it lives, getifaddrs lists these entries in this order (none: the call fails
// with ENOMEM).
class ScopedInterfaceAddresses {
 public:
  struct Entry {
    std::string name;
    std::optional<std::string> address;  // numeric IPv4 or IPv6 text; none: an entry without one
  };

  explicit ScopedInterfaceAddresses(std::optional<std::vector<Entry>> entries);
  ~ScopedInterfaceAddresses();
  ScopedInterfaceAddresses(const ScopedInterfaceAddresses&) = delete;
  ScopedInterfaceAddresses& operator=(const ScopedInterfaceAddresses&) = delete;
};

}  // namespace platform
