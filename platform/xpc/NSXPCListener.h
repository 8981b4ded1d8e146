#pragma once
// NSXPCListener: the listener of a Mach service, at the service's socket (MachServicePath.h). Each
// connection that comes is offered to the delegate, on that connection's own serial queue, so that
// a slow check of one peer holds up no other; a delegate
// that accepts it configures it, resumes it and returns true. A refused connection (or any, while
// there is no delegate) is closed at once, and none of its handlers ever runs.
//
// Listeners live in std::shared_ptr (make them with std::make_shared). The delegate is held weakly,
// as the platform's delegates are: whoever sets it keeps it alive.

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Object.h"
#include "platform/xpc/NSXPCConnection.h"

namespace platform {

class NSXPCListener;
class XPCListeningSocket;

class NSXPCListenerDelegate {
 public:
  virtual ~NSXPCListenerDelegate() = default;
  virtual bool listenerShouldAcceptNewConnection(NSXPCListener& listener,
                                                 const std::shared_ptr<NSXPCConnection>& newConnection) = 0;
};

class NSXPCListener : public Object {
 public:
  // initWithMachServiceName:
  explicit NSXPCListener(std::string machServiceName);
  // Stops listening and removes the socket.
  ~NSXPCListener() override;

  const std::string& machServiceName() const { return machServiceName_; }
  void setDelegate(const std::shared_ptr<NSXPCListenerDelegate>& delegate);

  // Starts listening. False, with the reason in the log, when the socket cannot be made: an invalid
  // name, another process serving it, a folder that cannot be made. Once listening, true again.
  bool resume();
  // Stops listening for good and removes the socket before it returns; connections already accepted
  // go on. (Letting the listener go does the same, but an offer to the delegate that is under way
  // keeps the listener alive until it is done.)
  void invalidate();

 private:
  static void acceptConnections(XPCListeningSocket& listening, const std::weak_ptr<NSXPCListener>& weak);
  void offer(const std::shared_ptr<NSXPCConnection>& connection);

  const std::string machServiceName_;
  std::mutex mutex_;
  std::weak_ptr<NSXPCListenerDelegate> delegate_;
  std::unique_ptr<XPCListeningSocket> socket_;
  std::thread acceptor_;
  bool invalidated_ = false;
};

}  // namespace platform
