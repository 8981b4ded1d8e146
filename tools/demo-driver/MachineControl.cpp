/*
 * Keeps one stream connection to a Unix socket for the object's lifetime and runs request and
 * answer in lockstep over it: a request goes out as one line, then bytes are read until a whole
 * line has come.
 */
#include "tools/demo-driver/MachineControl.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/foundation/Root.h"

namespace demo {

MachineControl::MachineControl() {
  const std::string path = platform::Root::map("/private/var/run/powersim.control");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path that just fills it is refused and fd_
  // stays -1.
  if (path.size() >= sizeof(address.sun_path)) return;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

MachineControl::~MachineControl() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<nlohmann::json> MachineControl::request(const nlohmann::json& request) {
  if (fd_ < 0) return std::nullopt;
  const std::string line = request.dump() + "\n";
  // With MSG_NOSIGNAL a closed peer shows as a failed send instead of a SIGPIPE that ends the
  // process.
  if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return std::nullopt;
  std::size_t newline;
  while ((newline = pending_.find('\n')) == std::string::npos) {
    char buffer[8192];
    ssize_t received = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (received <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(received));
  }
  auto answer = nlohmann::json::parse(pending_.substr(0, newline), nullptr, false);
  // Bytes after the newline stay in pending_ for the next call.
  pending_.erase(0, newline + 1);
  if (!answer.is_object()) return std::nullopt;
  return answer;
}

}  // namespace demo
