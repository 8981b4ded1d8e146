#pragma once
// Internal to platform/xpc: one end of a connected AF_UNIX SOCK_SEQPACKET socket, one message per
// packet. Every received packet comes with the pid of the process that sent it, from the kernel.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/security/UniqueFd.h"

namespace platform {

class XPCSocket {
 public:
  // Connected to the socket at a host path; null when nobody listens there.
  static std::shared_ptr<XPCSocket> connect(const std::string& hostPath);
  // Takes over an accepted socket.
  explicit XPCSocket(UniqueFd fd);

  int fd() const { return fd_.get(); }

  // Sends one packet whole, or nothing. Blocks while the peer's queue is full, for some seconds at
  // most; false when the packet could not be sent (the peer has gone, or stopped reading).
  bool send(const Bytes& packet) const;
  // The same without waiting: false at once when the peer's queue is full.
  bool sendWithoutWaiting(const Bytes& packet) const;

  struct Received {
    enum class Kind {
      Packet,     // `bytes` and `sender` are set
      End,        // the peer has closed, or shutdown() was called
      Oversized,  // a packet bigger than `maxSize` came, and was dropped
      Failed,     // the socket failed
    };
    Kind kind = Kind::End;
    Bytes bytes;
    pid_t sender = 0;
  };
  // Blocks until a packet of at most `maxSize` bytes, the end, or a failure.
  Received receive(std::size_t maxSize) const;

  // Whether a packet (or the end) is there to be received now.
  bool hasWaitingInput() const { return waitForInput(std::chrono::milliseconds(0)); }
  // Whether one comes within `timeout`.
  bool waitForInput(std::chrono::milliseconds timeout) const;

  // Ends both directions: a receive() blocked on another thread returns End. The descriptor stays
  // open until the socket goes, so its number is never reused under a reader.
  void shutdown() const;

 private:
  UniqueFd fd_;
};

}  // namespace platform
