/*
 * Forwards calls to the connection, which the proxy co-owns and so keeps alive.
 */
#include "platform/xpc/NSXPCRemoteObjectProxy.h"

#include "platform/xpc/NSXPCConnection.h"

namespace platform {

NSXPCRemoteObjectProxy::NSXPCRemoteObjectProxy(std::shared_ptr<NSXPCConnection> connection, ErrorHandler errorHandler)
    : connection_(std::move(connection)), errorHandler_(std::move(errorHandler)) {}

void NSXPCRemoteObjectProxy::call(const std::string& selector, Value::Array arguments, ReplyHandler reply) const {
  // errorHandler_ is copied rather than moved, so the same proxy can send further calls.
  connection_->sendCall(selector, std::move(arguments), std::move(reply), errorHandler_);
}

}  // namespace platform
