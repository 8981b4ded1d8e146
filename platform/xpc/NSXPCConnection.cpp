#include "platform/xpc/NSXPCConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

#include "platform/foundation/Logging.h"
#include "platform/xpc/MachServicePath.h"

namespace platform {

namespace {

thread_local NSXPCConnection* runningConnection = nullptr;

// How long a client waits for the server to admit it.
constexpr std::chrono::seconds readyTimeout{20};
// Packets read from one connection and not yet handled, at most.
constexpr int maxWaitingPackets = 4;

// The packets a connection's reader has handed to its queue and the queue has not handled yet.
class Backlog {
 public:
  void waitForRoom() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return waiting_ < maxWaitingPackets; });
    ++waiting_;
  }
  void handled() {
    {
      std::lock_guard lock(mutex_);
      --waiting_;
    }
    room_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  int waiting_ = 0;
};

// While it lives, currentConnection() is `connection` on this thread.
class CurrentConnectionScope {
 public:
  explicit CurrentConnectionScope(NSXPCConnection* connection)
      : previous_(std::exchange(runningConnection, connection)) {}
  ~CurrentConnectionScope() { runningConnection = previous_; }
  CurrentConnectionScope(const CurrentConnectionScope&) = delete;
  CurrentConnectionScope& operator=(const CurrentConnectionScope&) = delete;

 private:
  NSXPCConnection* previous_;
};

std::string queueLabel(const std::string& serviceName) {
  return "com.apple.NSXPCConnection." + (serviceName.empty() ? std::string("accepted") : serviceName);
}

std::shared_ptr<XPCSocket> connectToService(const std::string& machServiceName) {
  auto path = MachServicePath::hostPath(machServiceName);
  return path ? XPCSocket::connect(*path) : nullptr;
}

}  // namespace

NSXPCConnection::NSXPCConnection(std::string machServiceName)
    : serviceName_(std::move(machServiceName)),
      isClient_(true),
      queue_(DispatchQueue::makeSerial(queueLabel(serviceName_))) {}

NSXPCConnection::NSXPCConnection(std::shared_ptr<XPCSocket> socket, std::shared_ptr<const AuditToken> peer)
    : isClient_(false),
      queue_(DispatchQueue::makeSerial(queueLabel(""))),
      socket_(std::move(socket)),
      peer_(std::move(peer)) {}

NSXPCConnection::~NSXPCConnection() {
  if (socket_) socket_->shutdown();
}

std::shared_ptr<NSXPCConnection> NSXPCConnection::currentConnection() {
  return runningConnection ? runningConnection->self() : nullptr;
}

std::shared_ptr<NSXPCConnection> NSXPCConnection::self() {
  return std::static_pointer_cast<NSXPCConnection>(weak_from_this().lock());
}

void NSXPCConnection::setExportedInterface(std::shared_ptr<const NSXPCInterface> interface) {
  std::lock_guard lock(mutex_);
  exportedInterface_ = std::move(interface);
}

void NSXPCConnection::setExportedObject(std::shared_ptr<Object> object) {
  std::lock_guard lock(mutex_);
  // Once over, the connection lets its object go and takes no other.
  if (state_ != State::Invalid) exportedObject_ = std::move(object);
}

void NSXPCConnection::setRemoteObjectInterface(std::shared_ptr<const NSXPCInterface> interface) {
  std::lock_guard lock(mutex_);
  remoteObjectInterface_ = std::move(interface);
}

void NSXPCConnection::setInterruptionHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Invalid) interruptionHandler_ = std::move(handler);
}

void NSXPCConnection::setInvalidationHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Invalid) invalidationHandler_ = std::move(handler);
}

NSXPCRemoteObjectProxy NSXPCConnection::remoteObjectProxy() { return remoteObjectProxyWithErrorHandler(nullptr); }

NSXPCRemoteObjectProxy NSXPCConnection::remoteObjectProxyWithErrorHandler(ErrorHandler handler) {
  return NSXPCRemoteObjectProxy(self(), std::move(handler));
}

void NSXPCConnection::resume() {
  auto strong = self();
  if (!strong) {
    NSLog("NSXPCConnection: a connection must be held in a std::shared_ptr to be resumed");
    return;
  }
  if (!isClient_ && !admit()) {
    closeRefused();
    return;
  }
  std::shared_ptr<XPCSocket> socket;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Suspended) return;
    state_ = isClient_ ? State::Interrupted : State::Active;
    if (!isClient_) keepAlive_ = strong;
    socket = socket_;
  }
  if (!isClient_) {
    startReading(std::move(socket));
  } else if (XPCError whyNot{}; !connectedSocket(whyNot) && whyNot == XPCError::ConnectionInvalid) {
    invalidate();
  }
}

void NSXPCConnection::invalidate() {
  if (auto strong = self()) {
    queue_->async([strong] { strong->invalidateNow(); });
  }
}

pid_t NSXPCConnection::processIdentifier() const {
  std::lock_guard lock(mutex_);
  return peer_ ? peer_->pid() : 0;
}

uid_t NSXPCConnection::effectiveUserIdentifier() const {
  std::lock_guard lock(mutex_);
  return peer_ ? peer_->uid() : 0;
}

gid_t NSXPCConnection::effectiveGroupIdentifier() const {
  std::lock_guard lock(mutex_);
  return peer_ ? peer_->gid() : 0;
}

std::shared_ptr<const AuditToken> NSXPCConnection::auditToken() const {
  std::lock_guard lock(mutex_);
  return peer_;
}

// A client's socket, connecting again after an interruption; null when nobody serves the name or
// the connection is over (`whyNot` is ConnectionInvalid then), or when the server refused this
// client (ConnectionInterrupted: as far as the client can tell, the server went away).
std::shared_ptr<XPCSocket> NSXPCConnection::connectedSocket(XPCError& whyNot) {
  std::lock_guard connecting(connectMutex_);
  whyNot = XPCError::ConnectionInvalid;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Active) return socket_;
    if (state_ != State::Interrupted) return nullptr;
  }
  auto socket = connectToService(serviceName_);
  auto peer = socket ? AuditToken::forPeerOf(socket->fd()) : nullptr;
  if (!peer) return nullptr;
  if (!awaitReady(*socket)) {
    whyNot = XPCError::ConnectionInterrupted;
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      handler = interruptionHandler_;
    }
    if (handler) queue_->async(handler);
    return nullptr;
  }
  return attach(socket, std::move(peer)) ? socket : nullptr;
}

// The server's side of admission: the client sends nothing before it has read `ready`, so a packet
// already waiting was sent before the peer was checked, maybe by another program than the one
// checked, and the peer must still be that program now.
bool NSXPCConnection::admit() {
  std::shared_ptr<XPCSocket> socket;
  std::shared_ptr<const AuditToken> peer;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Suspended) return true;
    socket = socket_;
    peer = peer_;
  }
  auto ready = XPCMessage::ready().encode();
  return socket && peer && !socket->hasWaitingInput() && peer->runsPinnedProgram() && ready &&
         socket->sendWithoutWaiting(*ready);
}

// The client's side: nothing is sent before the server's `ready`.
bool NSXPCConnection::awaitReady(const XPCSocket& socket) {
  if (!socket.waitForInput(readyTimeout)) return false;
  auto received = socket.receive(XPCMessage::maxSize);
  if (received.kind != XPCSocket::Received::Kind::Packet) return false;
  auto message = XPCMessage::decode(received.bytes);
  return message && message->type == XPCMessage::Type::Ready;
}

bool NSXPCConnection::attach(std::shared_ptr<XPCSocket> socket, std::shared_ptr<const AuditToken> peer) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Interrupted) return false;
    state_ = State::Active;
    socket_ = socket;
    peer_ = std::move(peer);
  }
  startReading(std::move(socket));
  return true;
}

void NSXPCConnection::startReading(std::shared_ptr<XPCSocket> socket) {
  std::weak_ptr<NSXPCConnection> weak = self();
  auto backlog = std::make_shared<Backlog>();
  // The reader only hands packets to the queue; it never holds the connection itself, so the
  // connection's end never waits for it. While a few packets wait there it reads no more: a peer
  // that sends without end fills its own socket, not the process's memory.
  auto read = [socket, weak, queue = queue_, backlog] {
    for (;;) {
      backlog->waitForRoom();
      auto received = socket->receive(XPCMessage::maxSize);
      const bool ended = received.kind != XPCSocket::Received::Kind::Packet;
      queue->async([weak, socket, backlog, received = std::move(received)]() mutable {
        if (auto connection = weak.lock()) connection->handle(socket, std::move(received));
        backlog->handled();
      });
      if (ended) return;
    }
  };
  try {
    std::thread(std::move(read)).detach();
  } catch (const std::system_error&) {
    // No thread to read with: the connection cannot work.
    invalidate();
  }
}

void NSXPCConnection::handle(const std::shared_ptr<XPCSocket>& socket, XPCSocket::Received received) {
  std::shared_ptr<const AuditToken> peer;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Active || socket_ != socket) return;
    peer = peer_;
  }
  using Kind = XPCSocket::Received::Kind;
  if (received.kind == Kind::End || received.kind == Kind::Failed) {
    isClient_ ? interrupt(socket) : invalidateNow();
    return;
  }
  // A server serves only the program it admitted: not one it has exec'd into since, nor one that
  // has taken in foreign code.
  const bool fromPeer = received.kind == Kind::Packet && received.sender == peer->pid() &&
                        (isClient_ || peer->runsPinnedProgram());
  auto message = fromPeer ? XPCMessage::decode(received.bytes) : std::nullopt;
  if (!message || message->type == XPCMessage::Type::Ready) {
    invalidateNow();
  } else if (message->type == XPCMessage::Type::Call) {
    handleCall(socket, std::move(*message));
  } else {
    handleReply(std::move(*message));
  }
}

void NSXPCConnection::handleCall(const std::shared_ptr<XPCSocket>& socket, XPCMessage message) {
  std::shared_ptr<const NSXPCInterface> interface;
  std::shared_ptr<Object> object;
  {
    std::lock_guard lock(mutex_);
    interface = exportedInterface_;
    object = exportedObject_;
  }
  const NSXPCInterface::Method* method = interface ? interface->methodForSelector(message.selector) : nullptr;
  if (!method || !object || !matches(method->argumentKinds, message.arguments)) {
    invalidateNow();
    return;
  }
  CurrentConnectionScope running(this);
  if (!method->invoke(*object, message.arguments, replyBlock(socket, message.seq, method->replyKinds))) invalidateNow();
}

NSXPCInterface::ReplyBlock NSXPCConnection::replyBlock(std::shared_ptr<XPCSocket> socket, std::int64_t seq,
                                                       std::vector<XPCArgumentKind> kinds) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<NSXPCConnection> weak = self();
  return [weak, socket = std::move(socket), seq, kinds = std::move(kinds), answered](Value::Array values) {
    // A reply block answers once; later calls are dropped.
    if (answered->exchange(true)) return;
    if (auto connection = weak.lock()) connection->sendReply(socket, XPCMessage::reply(seq, std::move(values)), kinds);
  };
}

void NSXPCConnection::sendReply(const std::shared_ptr<XPCSocket>& socket, const XPCMessage& reply,
                                const std::vector<XPCArgumentKind>& kinds) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Active || socket_ != socket) return;
  }
  auto packet = matches(kinds, reply.arguments) ? reply.encode() : std::nullopt;
  // A reply that cannot go out would leave the caller waiting for ever: end the connection instead.
  // Nor does it wait for a peer that leaves its replies unread: that would hold a thread of the
  // pool, and enough such peers would hold them all.
  if (!packet || !socket->sendWithoutWaiting(*packet)) invalidate();
}

void NSXPCConnection::handleReply(XPCMessage message) {
  PendingCall call;
  bool expected = false;
  {
    std::lock_guard lock(mutex_);
    auto found = pending_.find(message.seq);
    expected =
        found != pending_.end() && (!found->second.replyKinds || matches(*found->second.replyKinds, message.arguments));
    if (expected) {
      call = std::move(found->second);
      pending_.erase(found);
    }
  }
  if (!expected) {
    invalidateNow();
    return;
  }
  CurrentConnectionScope running(this);
  if (call.reply) call.reply(message.arguments);
}

void NSXPCConnection::sendCall(const std::string& selector, Value::Array arguments, ReplyHandler reply,
                               ErrorHandler error) {
  std::optional<std::vector<XPCArgumentKind>> replyKinds;
  {
    std::lock_guard lock(mutex_);
    if (remoteObjectInterface_) {
      const auto* method = remoteObjectInterface_->methodForSelector(selector);
      if (!method || !matches(method->argumentKinds, arguments)) return fail(error, XPCError::ReplyInvalid);
      replyKinds = method->replyKinds;
    }
  }
  XPCError whyNot{};
  auto socket = connectedSocket(whyNot);
  if (!socket) return fail(error, whyNot);
  std::int64_t seq = 0;
  std::optional<Bytes> packet;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Active || socket_ != socket) return fail(error, XPCError::ConnectionInterrupted);
    seq = nextSeq_++;
    packet = XPCMessage::call(seq, selector, std::move(arguments)).encode();
    if (!packet) return fail(error, XPCError::ReplyInvalid);
    // Registered before sending, so that a quick reply finds it.
    pending_.emplace(seq, PendingCall{std::move(reply), std::move(error), std::move(replyKinds)});
  }
  // The peer has gone: the reader sees the end, and the pending call fails with the connection.
  if (!socket->send(*packet)) socket->shutdown();
}

void NSXPCConnection::fail(const ErrorHandler& handler, XPCError error) const {
  if (handler) queue_->async([handler, error] { handler(error); });
}

void NSXPCConnection::failAll(std::map<std::int64_t, PendingCall> pending, XPCError error) const {
  for (auto& [seq, call] : pending) {
    if (call.error) call.error(error);
  }
}

void NSXPCConnection::interrupt(const std::shared_ptr<XPCSocket>& socket) {
  std::map<std::int64_t, PendingCall> pending;
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Active || socket_ != socket) return;
    state_ = State::Interrupted;
    socket_.reset();
    peer_.reset();
    pending.swap(pending_);
    handler = interruptionHandler_;
  }
  socket->shutdown();
  failAll(std::move(pending), XPCError::ConnectionInterrupted);
  if (handler) handler();
}

void NSXPCConnection::invalidateNow() {
  std::shared_ptr<XPCSocket> socket;
  std::map<std::int64_t, PendingCall> pending;
  Handler handler;
  std::shared_ptr<Object> exported;
  std::shared_ptr<NSXPCConnection> keepAlive;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Invalid) return;
    state_ = State::Invalid;
    socket = std::move(socket_);
    pending.swap(pending_);
    handler = std::move(invalidationHandler_);
    interruptionHandler_ = nullptr;
    exported = std::move(exportedObject_);
    keepAlive = std::move(keepAlive_);
  }
  if (socket) socket->shutdown();
  failAll(std::move(pending), XPCError::ConnectionInvalid);
  if (handler) handler();
}

void NSXPCConnection::closeRefused() {
  std::lock_guard lock(mutex_);
  state_ = State::Invalid;
  if (socket_) socket_->shutdown();
  socket_.reset();
  peer_.reset();
  interruptionHandler_ = nullptr;
  invalidationHandler_ = nullptr;
  exportedObject_.reset();
}

}  // namespace platform
