// An intruder for the helper's tests: tricks with exec around the helper's XPC socket.
//
//   helper_intruder send-then-exec SOCKET SELECTOR PROGRAM ARGS...
//       connects, sends one call without waiting for the helper's word, and execs PROGRAM with the
//       socket kept open as descriptor 3
//   helper_intruder admitted-then-exec SOCKET PROGRAM ARGS...
//       connects, waits until the helper admits it, and execs PROGRAM with the socket as 3
//   helper_intruder admitted-send SOCKET SELECTOR
//       connects, waits until the helper admits it, sends one call and waits, like hold
//   helper_intruder flood SOCKET SELECTOR
//       connects, waits until the helper admits it, and sends the call again and again without ever
//       reading an answer: prints "dropped" once the helper ends the connection, "stuck" when for 5
//       seconds the helper neither takes another call nor ends it
//   helper_intruder send-on SELECTOR
//       sends one call on descriptor 3 and waits, like hold
//   helper_intruder hold
//       waits on descriptor 3: prints "answered" when a packet comes, "ended" when it closes
//
// Exit status 0 once it has printed its word, 2 for bad arguments, 1 when a step fails.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/xpc/XPCMessage.h"

namespace {

constexpr int inheritedSocket = 3;

int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
  // Kept across the exec, at the number the next program looks for.
  if (fd != inheritedSocket && (dup2(fd, inheritedSocket) < 0 || close(fd) != 0)) return -1;
  return inheritedSocket;
}

bool sendCall(int fd, const std::string& selector) {
  auto packet = platform::XPCMessage::call(1, selector, {}).encode();
  return packet && send(fd, packet->data(), packet->size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet->size());
}

// The first packet's length; 0 at the end.
ssize_t awaitPacket(int fd) {
  std::vector<char> buffer(platform::XPCMessage::maxSize);
  return recv(fd, buffer.data(), buffer.size(), 0);
}

int hold() {
  std::cout << (awaitPacket(inheritedSocket) > 0 ? "answered" : "ended") << std::endl;
  return 0;
}

int flood(int fd, const std::string& selector) {
  auto packet = platform::XPCMessage::call(1, selector, {}).encode();
  if (!packet) return 1;
  for (;;) {
    if (send(fd, packet->data(), packet->size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) continue;
    if (errno != EAGAIN) break;
    pollfd waiting{fd, POLLOUT | POLLRDHUP, 0};
    if (poll(&waiting, 1, 5000) <= 0) {
      std::cout << "stuck" << std::endl;
      return 0;
    }
    if (waiting.revents & (POLLRDHUP | POLLHUP | POLLERR)) break;
  }
  std::cout << "dropped" << std::endl;
  return 0;
}

int execute(char** program) {
  execv(program[0], program);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() >= 4 && words[0] == "send-then-exec") {
    int fd = connectTo(words[1]);
    if (fd < 0 || !sendCall(fd, words[2])) return 1;
    return execute(argv + 4);
  }
  if (words.size() >= 3 && words[0] == "admitted-then-exec") {
    int fd = connectTo(words[1]);
    if (fd < 0 || awaitPacket(fd) <= 0) return 1;
    return execute(argv + 3);
  }
  if (words.size() == 3 && words[0] == "admitted-send") {
    int fd = connectTo(words[1]);
    if (fd < 0 || awaitPacket(fd) <= 0) return 1;
    return sendCall(fd, words[2]) ? hold() : 1;
  }
  if (words.size() == 3 && words[0] == "flood") {
    int fd = connectTo(words[1]);
    if (fd < 0 || awaitPacket(fd) <= 0) return 1;
    return flood(fd, words[2]);
  }
  if (words.size() == 2 && words[0] == "send-on") return sendCall(inheritedSocket, words[1]) ? hold() : 1;
  if (words.size() == 1 && words[0] == "hold") return hold();
  return 2;
}
