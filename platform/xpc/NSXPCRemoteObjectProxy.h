#pragma once
// The caller's side of an XPC connection: sends calls to the other side's exported object.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/xpc/XPCError.h"

namespace platform {

class NSXPCConnection;

class NSXPCRemoteObjectProxy {
 public:
  using ReplyHandler = std::function<void(const Value::Array& values)>;
  using ErrorHandler = std::function<void(XPCError error)>;

  // Sends the call. `reply` runs on the connection's queue with the reply's values; if the call
  // cannot be sent, or the connection is interrupted or invalidated before the reply, the error
  // handler runs there instead (when there is one). With a remote object interface set, the
  // selector and the arguments' shapes are checked before anything is sent.
  void call(const std::string& selector, Value::Array arguments, ReplyHandler reply) const;

 private:
  friend class NSXPCConnection;
  NSXPCRemoteObjectProxy(std::shared_ptr<NSXPCConnection> connection, ErrorHandler errorHandler);

  std::shared_ptr<NSXPCConnection> connection_;
  ErrorHandler errorHandler_;
};

}  // namespace platform
