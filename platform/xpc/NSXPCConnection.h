#pragma once
// NSXPCConnection: one XPC connection over an AF_UNIX SOCK_SEQPACKET socket, with its own serial
// queue. Calls that arrive run the exported object's methods on that queue, one at a time, in the
// order they came; replies, error handlers and the interruption and invalidation handlers run there
// too. The peer is the process the kernel names for the socket (auditToken()), never what the
// peer says; a packet sent by any other process (one that inherited the socket) ends the connection.
//
// A connection ends (is invalidated) when the peer closes, on invalidate(), and on anything the
// peer should not have sent: a malformed or oversized packet, a call for a selector the exported
// interface does not have or with arguments of other shapes, a reply nobody asked for. Only that
// connection ends. A client connection whose service goes away is interrupted instead, and the
// next call connects again.
//
// A reply is written to the socket before the reply block returns: a server may reply and exit.
// Connections live in std::shared_ptr (make them with std::make_shared); an accepted connection
// keeps itself alive until it is invalidated.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Object.h"
#include "platform/security/AuditToken.h"
#include "platform/xpc/NSXPCInterface.h"
#include "platform/xpc/NSXPCRemoteObjectProxy.h"
#include "platform/xpc/XPCError.h"
#include "platform/xpc/XPCMessage.h"
#include "platform/xpc/XPCSocket.h"

namespace platform {

class NSXPCConnection : public Object {
 public:
  using Handler = std::function<void()>;
  using ReplyHandler = NSXPCRemoteObjectProxy::ReplyHandler;
  using ErrorHandler = NSXPCRemoteObjectProxy::ErrorHandler;

  // The client side of the Mach service's connection (initWithMachServiceName:options:); it
  // connects on resume().
  explicit NSXPCConnection(std::string machServiceName);
  ~NSXPCConnection() override;

  // The connection whose call or reply the calling thread is running now; null elsewhere.
  static std::shared_ptr<NSXPCConnection> currentConnection();

  // Empty for an accepted connection.
  const std::string& serviceName() const { return serviceName_; }

  void setExportedInterface(std::shared_ptr<const NSXPCInterface> interface);
  void setExportedObject(std::shared_ptr<Object> object);
  void setRemoteObjectInterface(std::shared_ptr<const NSXPCInterface> interface);
  void setInterruptionHandler(Handler handler);
  void setInvalidationHandler(Handler handler);

  NSXPCRemoteObjectProxy remoteObjectProxy();
  NSXPCRemoteObjectProxy remoteObjectProxyWithErrorHandler(ErrorHandler handler);

  // Starts the connection: a client connects (and is invalidated when nobody serves the name); an
  // accepted connection starts reading. Calls sent before resume() fail as invalid.
  void resume();
  // Ends the connection on its queue: pending calls fail, the invalidation handler runs once, and
  // the handlers and the exported object are let go.
  void invalidate();

  // The peer as the kernel names it; 0 (and null) while a client is not connected.
  pid_t processIdentifier() const;
  uid_t effectiveUserIdentifier() const;
  gid_t effectiveGroupIdentifier() const;
  std::shared_ptr<const AuditToken> auditToken() const;

 private:
  friend class NSXPCListener;
  friend class NSXPCRemoteObjectProxy;

  enum class State { Suspended, Active, Interrupted, Invalid };
  struct PendingCall {
    ReplyHandler reply;
    ErrorHandler error;
    std::optional<std::vector<XPCArgumentKind>> replyKinds;
  };

  // Accepted by a listener: the socket and its pinned peer.
  NSXPCConnection(std::shared_ptr<XPCSocket> socket, std::shared_ptr<const AuditToken> peer);

  std::shared_ptr<NSXPCConnection> self();
  bool admit();
  static bool awaitReady(const XPCSocket& socket);
  bool attach(std::shared_ptr<XPCSocket> socket, std::shared_ptr<const AuditToken> peer);
  void startReading(std::shared_ptr<XPCSocket> socket);
  void handle(const std::shared_ptr<XPCSocket>& socket, XPCSocket::Received received);
  void handleCall(const std::shared_ptr<XPCSocket>& socket, XPCMessage message);
  void handleReply(XPCMessage message);
  NSXPCInterface::ReplyBlock replyBlock(std::shared_ptr<XPCSocket> socket, std::int64_t seq,
                                        std::vector<XPCArgumentKind> kinds);
  void sendReply(const std::shared_ptr<XPCSocket>& socket, const XPCMessage& reply,
                 const std::vector<XPCArgumentKind>& kinds);
  void sendCall(const std::string& selector, Value::Array arguments, ReplyHandler reply, ErrorHandler error);
  std::shared_ptr<XPCSocket> connectedSocket(XPCError& whyNot);
  void fail(const ErrorHandler& handler, XPCError error) const;
  void failAll(std::map<std::int64_t, PendingCall> pending, XPCError error) const;
  void interrupt(const std::shared_ptr<XPCSocket>& socket);
  void invalidateNow();
  // For a connection the listener's delegate refused: closed, and no handler runs.
  void closeRefused();

  const std::string serviceName_;
  const bool isClient_;
  const std::shared_ptr<DispatchQueue> queue_;

  mutable std::mutex mutex_;
  // Serializes connecting again after an interruption.
  std::mutex connectMutex_;
  State state_ = State::Suspended;
  std::shared_ptr<XPCSocket> socket_;
  std::shared_ptr<const AuditToken> peer_;
  std::shared_ptr<const NSXPCInterface> exportedInterface_;
  std::shared_ptr<Object> exportedObject_;
  std::shared_ptr<const NSXPCInterface> remoteObjectInterface_;
  Handler interruptionHandler_;
  Handler invalidationHandler_;
  std::map<std::int64_t, PendingCall> pending_;
  std::int64_t nextSeq_ = 1;
  std::shared_ptr<NSXPCConnection> keepAlive_;
};

}  // namespace platform
