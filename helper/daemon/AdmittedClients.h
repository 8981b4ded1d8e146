#pragma once
// The main application's connections that are open now. A distributed notification names its
// poster only by process number; the helper takes the main application's notifications only from a
// process that is, at delivery, the peer of such a connection and still runs the program admitted
// on it, so no check at delivery has to read an executable.

#include <sys/types.h>

#include <memory>

#include "platform/xpc/NSXPCConnection.h"

namespace helper::AdmittedClients {

// Called once the connection is resumed; it counts until it ends.
void add(const std::shared_ptr<platform::NSXPCConnection>& connection);
bool includesPoster(pid_t pid);

}  // namespace helper::AdmittedClients
