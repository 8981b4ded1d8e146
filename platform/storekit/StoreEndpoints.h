#pragma once
// Where the application store answers: its lookup service, the store application's pages and the
// store's web site. A Mac talks to the real store; the simulated one reads
// "/private/var/run/store_endpoints.plist" under its root first, so that tests and the gallery
// point the store at a server of their own. That file is a dictionary with the entries "lookup",
// "store" and "web", each a dictionary of "scheme", "host" (texts) and "port" (an integer from 1
// to 65535); what it leaves out, or gives in another form, keeps the default below.

#include <optional>
#include <string>

namespace platform {

struct StoreEndpoint {
  std::string scheme;
  std::string host;
  std::optional<int> port;

  // "scheme://host" or "scheme://host:port", the start of an address on this endpoint.
  std::string origin() const;
};

struct StoreEndpoints {
  static constexpr const char* overridePath = "/private/var/run/store_endpoints.plist";

  StoreEndpoint lookup{"https", "itunes.apple.com", std::nullopt};
  StoreEndpoint store{"itms-apps", "apps.apple.com", std::nullopt};
  StoreEndpoint web{"https", "apps.apple.com", std::nullopt};

  // The defaults with the simulated Mac's overrides, read afresh.
  static StoreEndpoints current();
};

}  // namespace platform
