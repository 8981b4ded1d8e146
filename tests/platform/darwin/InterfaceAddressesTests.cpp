/*
 * Drives the platform's getifaddrs and freeifaddrs, both with lists injected through a scoped
 * object and with none, when the machine's own interfaces come back. The helper listed() walks the
 * linked list into plain values and frees it before the tests compare them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cerrno>

#include "platform/darwin/InterfaceAddresses.h"

namespace platform {
namespace {

struct Seen {
  std::string name;
  int family;  // AF_UNSPEC for an entry without an address
  std::string address;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the fields instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << seen.name << " " << seen.family << " " << seen.address;
}

std::vector<Seen> listed() {
  ifaddrs* list = nullptr;
  EXPECT_EQ(platform::getifaddrs(&list), 0);
  std::vector<Seen> seen;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    Seen one{entry->ifa_name, AF_UNSPEC, ""};
    if (entry->ifa_addr) {
      one.family = entry->ifa_addr->sa_family;
      char text[INET6_ADDRSTRLEN] = {};
      // The address sits at a different offset in each sockaddr type, so the family picks the
      // cast. A family that inet_ntop does not support, such as AF_PACKET on Linux, leaves the
      // zero-filled text empty.
      const void* raw =
          one.family == AF_INET
              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr)
              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
      inet_ntop(one.family, raw, text, sizeof text);
      one.address = text;
    }
    seen.push_back(one);
  }
  platform::freeifaddrs(list);
  return seen;
}

TEST(InterfaceAddresses, TestsListTheirOwnEntriesInOrder) {
  // An interface name may repeat, one entry per address. "x" is not an address, so its entry stays
  // in the list but has a null ifa_addr, like the first "en0".
  ScopedInterfaceAddresses injected(
      {{{"en0", std::nullopt}, {"en1", "192.168.1.20"}, {"en0", "fe80::1"}, {"bad", "x"}}});
  EXPECT_EQ(listed(), (std::vector<Seen>{{"en0", AF_UNSPEC, ""},
                                         {"en1", AF_INET, "192.168.1.20"},
                                         {"en0", AF_INET6, "fe80::1"},
                                         {"bad", AF_UNSPEC, ""}}));
}

TEST(InterfaceAddresses, AnEmptyListAndAFailedCall) {
  {
    ScopedInterfaceAddresses none(std::vector<ScopedInterfaceAddresses::Entry>{});
    // The non-null start value shows that the call itself writes null for an empty list.
    ifaddrs* list = reinterpret_cast<ifaddrs*>(1);
    EXPECT_EQ(platform::getifaddrs(&list), 0);
    EXPECT_EQ(list, nullptr);
    platform::freeifaddrs(list);
  }
  // Where an empty vector means success with no entries, nullopt makes the call fail.
  ScopedInterfaceAddresses failing(std::nullopt);
  ifaddrs* list = nullptr;
  EXPECT_EQ(platform::getifaddrs(&list), -1);
  EXPECT_EQ(errno, ENOMEM);
}

TEST(InterfaceAddresses, OtherwiseTheMachinesOwnInterfacesAreListed) {
  auto seen = listed();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Seen& entry) { return entry.name == "lo"; }));
}

}  // namespace
}  // namespace platform
