#include "platform/xpc/NSXPCListener.h"

#include "platform/foundation/Logging.h"
#include "platform/xpc/MachServicePath.h"
#include "platform/xpc/XPCListeningSocket.h"

namespace platform {

NSXPCListener::NSXPCListener(std::string machServiceName) : machServiceName_(std::move(machServiceName)) {}

NSXPCListener::~NSXPCListener() { invalidate(); }

void NSXPCListener::setDelegate(const std::shared_ptr<NSXPCListenerDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

bool NSXPCListener::resume() {
  std::lock_guard lock(mutex_);
  if (socket_) return true;
  if (invalidated_) return false;
  std::weak_ptr<NSXPCListener> weak = std::static_pointer_cast<NSXPCListener>(weak_from_this().lock());
  if (weak.expired()) {
    NSLog("NSXPCListener: a listener must be held in a std::shared_ptr to be resumed");
    return false;
  }
  auto path = MachServicePath::hostPath(machServiceName_);
  std::string error = "invalid Mach service name";
  if (path) socket_ = XPCListeningSocket::listen(*path, error);
  if (!socket_) {
    NSLog("NSXPCListener: cannot listen for \"" + machServiceName_ + "\": " + error);
    return false;
  }
  acceptor_ = std::thread([weak, listening = socket_.get()] { acceptConnections(*listening, weak); });
  return true;
}

void NSXPCListener::invalidate() {
  std::unique_ptr<XPCListeningSocket> socket;
  std::thread acceptor;
  {
    std::lock_guard lock(mutex_);
    invalidated_ = true;
    if (socket_) socket_->stop();
    socket = std::move(socket_);
    acceptor = std::move(acceptor_);
  }
  // The acceptor never waits for a queue or the listener's lock, so this join cannot deadlock, even
  // on a connection's queue.
  if (acceptor.joinable()) acceptor.join();
}

// On the acceptor thread, which holds nothing of the listener: it reaches the listener only through
// the new connection's queue. The listening socket outlives the thread: invalidate() joins it
// before letting the socket go.
void NSXPCListener::acceptConnections(XPCListeningSocket& listening, const std::weak_ptr<NSXPCListener>& weak) {
  while (auto accepted = listening.accept()) {
    auto socket = std::make_shared<XPCSocket>(std::move(*accepted));
    // A peer that has already gone cannot be pinned and is not offered.
    auto peer = AuditToken::forPeerOf(socket->fd());
    if (!peer) continue;
    std::shared_ptr<NSXPCConnection> connection(new NSXPCConnection(std::move(socket), std::move(peer)));
    // Offered on the connection's own queue: checking one peer, which reads its executable, never
    // holds up the offers of the others.
    connection->queue_->async([weak, connection] {
      if (auto listener = weak.lock()) listener->offer(connection);
    });
  }
}

void NSXPCListener::offer(const std::shared_ptr<NSXPCConnection>& connection) {
  std::shared_ptr<NSXPCListenerDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    if (invalidated_) return;
    delegate = delegate_.lock();
  }
  if (!delegate || !delegate->listenerShouldAcceptNewConnection(*this, connection)) connection->closeRefused();
}

}  // namespace platform
