/*
 * Starts from the default endpoints and lays the override file over them field by field, so an
 * unusable field leaves its neighbours' overrides in force. The file is read on each call to
 * current(), so a change shows at the next one.
 */
#include "platform/storekit/StoreEndpoints.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

void overlay(StoreEndpoint& endpoint, const Value* entry) {
  if (!entry || !entry->dict()) return;
  if (auto* scheme = entry->find("scheme"); scheme && scheme->string()) endpoint.scheme = *scheme->string();
  if (auto* host = entry->find("host"); host && host->string()) endpoint.host = *host->string();
  // The range is checked before narrowing to int; 0 or 65536 leaves the port as it was.
  if (auto* port = entry->find("port"); port && port->integer() && *port->integer() >= 1 && *port->integer() <= 65535)
    endpoint.port = static_cast<int>(*port->integer());
}

}  // namespace

std::string StoreEndpoint::origin() const { return scheme + "://" + host + (port ? ":" + std::to_string(*port) : ""); }

StoreEndpoints StoreEndpoints::current() {
  StoreEndpoints endpoints;
  auto file = PropertyList::readFile(Root::map(overridePath));
  if (!file || !file->dict()) return endpoints;
  overlay(endpoints.lookup, file->find("lookup"));
  overlay(endpoints.store, file->find("store"));
  overlay(endpoints.web, file->find("web"));
  return endpoints;
}

}  // namespace platform
