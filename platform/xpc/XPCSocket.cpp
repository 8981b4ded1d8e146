#include "platform/xpc/XPCSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// How long a send may wait for a peer that does not read.
constexpr timeval sendTimeout{10, 0};

// The kernel adds the sender's credentials to every packet received on such a socket.
bool prepare(int fd) {
  int on = 1;
  return setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0 &&
         setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) == 0;
}

std::optional<pid_t> senderOf(msghdr& message) {
  for (cmsghdr* control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control)) {
    if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_CREDENTIALS ||
        control->cmsg_len < CMSG_LEN(sizeof(ucred)))
      continue;
    ucred credentials;
    std::memcpy(&credentials, CMSG_DATA(control), sizeof credentials);
    return credentials.pid;
  }
  return std::nullopt;
}

bool sendPacket(int fd, const Bytes& packet, int flags) {
  for (;;) {
    ssize_t sent = ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | flags);
    if (sent >= 0) return static_cast<std::size_t>(sent) == packet.size();
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::shared_ptr<XPCSocket> XPCSocket::connect(const std::string& hostPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (hostPath.empty() || hostPath.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!fd.isOpen() || !prepare(fd.get())) return nullptr;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
  return std::make_shared<XPCSocket>(std::move(fd));
}

XPCSocket::XPCSocket(UniqueFd fd) : fd_(std::move(fd)) { prepare(fd_.get()); }

bool XPCSocket::send(const Bytes& packet) const { return sendPacket(fd_.get(), packet, 0); }

bool XPCSocket::sendWithoutWaiting(const Bytes& packet) const { return sendPacket(fd_.get(), packet, MSG_DONTWAIT); }

XPCSocket::Received XPCSocket::receive(std::size_t maxSize) const {
  Bytes buffer(maxSize);
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  for (;;) {
    iovec vector{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC: the result is the packet's whole length, so an oversized one is told apart.
    ssize_t length = recvmsg(fd_.get(), &message, MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0) return {errno == ECONNRESET ? Received::Kind::End : Received::Kind::Failed, {}, 0};
    // An empty packet cannot be told from the end, and is no message anyway.
    if (length == 0) return {Received::Kind::End, {}, 0};
    if (static_cast<std::size_t>(length) > maxSize) return {Received::Kind::Oversized, {}, 0};
    auto sender = senderOf(message);
    if (!sender || (message.msg_flags & MSG_CTRUNC)) return {Received::Kind::Failed, {}, 0};
    // Kept for as long as the packet waits to be handled: no bigger than the packet.
    Bytes packet(buffer.begin(), buffer.begin() + length);
    return {Received::Kind::Packet, std::move(packet), *sender};
  }
}

bool XPCSocket::waitForInput(std::chrono::milliseconds timeout) const {
  pollfd waiting{fd_.get(), POLLIN, 0};
  for (;;) {
    int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

void XPCSocket::shutdown() const { ::shutdown(fd_.get(), SHUT_RDWR); }

}  // namespace platform
