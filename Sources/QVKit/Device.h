#pragma once
// Facts about the Mac that an application shows or reports, from the I/O Registry, sysctl and
// Foundation, and the outcome of the public-IP lookup. Most facts are read once, on first use,
// and kept (DeviceFacts.h); localizedName and localIp are read afresh every time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace QVKit {

struct Device {
  struct Core {
    std::int64_t total = 0;        // physical cores
    std::int64_t performance = 0;  // not measured: always 0
    std::int64_t efficiency = 0;   // not measured: always 0
    bool operator==(const Core&) const = default;
  };

  // The public address and rough location the IP-information service reports.
  struct NetworkIp {
    std::string ip;  // never empty
    std::optional<std::string> city;
    std::optional<std::string> region;
    std::optional<std::string> country;
    std::optional<std::string> timezone;
    std::optional<std::string> loc;
    bool operator==(const NetworkIp&) const = default;
  };

  // The current host's localized name; "Unknown" when it has none.
  static std::string localizedName();
  static const std::string& modelName();
  static const std::string& modelIdentifier();
  static const std::string& modelNumber();
  static const std::string& chip();
  static std::uint64_t memory();
  static const Core& core();
  static const std::string& serialNumber();
  static const std::string& uuid();
  // The IPv4 address of en0 or en1, the one listed last when both have one; empty when neither
  // has. Entries without an address are passed over.
  static std::string localIp();

  // The outcome of the latest public-IP lookup; none before one ends and after a failed one.
  // Safe from any thread.
  static std::optional<NetworkIp> networkIp();
  static void setNetworkIp(std::optional<NetworkIp> networkIp);
  // Asks the service for "/json" and returns at once. When the lookup ends, on the URL
  // session's delegate queue, the outcome is stored in networkIp() and then given to
  // `completion`. Every failure is logged and ends with none.
  static void updateNetworkIp(std::function<void(std::optional<NetworkIp>)> completion = nullptr);
  // Where the IP-information service is: "https://ipinfo.io" unless the deployment sets another.
  static std::string networkIpServiceURL();
  static void setNetworkIpServiceURL(std::string url);

  // The default main port of I/O Kit.
  static std::uint32_t ioKitPort();
  // The property of the first service of the class, on that entry only / also searched, depth
  // first, in its children of the service plane.
  static std::optional<platform::Value> ioRegistryProperty(const std::string& serviceName, const std::string& key);
  static std::optional<platform::Value> ioRegistrySearchProperty(const std::string& serviceName,
                                                                 const std::string& key);
  // A registry text (or bytes that are UTF-8) without control characters (which takes off the
  // NUL many registry texts end in), then without white space and line ends, at both ends; none
  // for any other value.
  static std::optional<std::string> string(const std::optional<platform::Value>& value);
  // The text of a sysctl value up to its first NUL, invalid UTF-8 replaced; none when the value
  // is missing or has no bytes at all.
  static std::optional<std::string> sysctlString(const std::string& name);
  // A 32-bit sysctl value, widened; none when the call fails (a value of another size too).
  static std::optional<std::int64_t> sysctlInt(const std::string& name);
};

}  // namespace QVKit
