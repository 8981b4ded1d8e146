#pragma once
// Internal to platform/xpc: the listening AF_UNIX SOCK_SEQPACKET socket of a Mach service.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/security/UniqueFd.h"

namespace platform {

class XPCListeningSocket {
 public:
  // Listening at a host path: the folders on the way are made, a stale socket left there by an
  // earlier process is replaced, but a socket that somebody still listens on, or anything that is
  // not a socket, is left alone and the call fails. The socket is open to everyone (0666): who may
  // talk is decided by checking the peer, not by file permissions. It is made beside the path (at
  // "<path>.new", under the same rules) and moved there once it listens, so whoever finds it can
  // connect. Null with `error` on failure.
  static std::unique_ptr<XPCListeningSocket> listen(const std::string& hostPath, std::string& error);
  // Removes the socket file, if it is still the one this made.
  ~XPCListeningSocket();
  XPCListeningSocket(const XPCListeningSocket&) = delete;
  XPCListeningSocket& operator=(const XPCListeningSocket&) = delete;

  // Blocks until a connection comes (its socket) or stop() is called (none).
  std::optional<UniqueFd> accept();
  // Makes accept() return none, now and from now on; callable from any thread.
  void stop();

 private:
  XPCListeningSocket(std::string hostPath, UniqueFd socket, UniqueFd stopEvent, dev_t device, ino_t inode);

  std::string hostPath_;
  UniqueFd socket_;
  UniqueFd stopEvent_;
  dev_t device_;
  ino_t inode_;
};

}  // namespace platform
