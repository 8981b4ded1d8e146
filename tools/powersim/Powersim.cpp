/*
 * Serves three Unix sockets from a single poll loop, two that carry packets and one that carries
 * lines of text. run hands a ready client to serve, which picks the handler by the client's kind;
 * a false result sends the client to end, which gives back what it held in the machine or the
 * assertions. The socket number is the key throughout: for the client table, the machine's
 * connection and the inflow assertion. listen has to succeed before run, which watches just the
 * listeners recorded by then.
 */
#include "tools/powersim/Powersim.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Root.h"
#include "platform/iokit/SimulatedMachineSockets.h"

namespace powersim {

namespace wire = platform::SimulatedMachineSockets;

namespace {

constexpr const char* controlPath = "/private/var/run/powersim.control";
// A control line longer than this is no request of ours.
constexpr std::size_t maximumLine = 64 * 1024;

// Lowest byte first, so the loop starts from the highest: bytes 01 02 00 00 give 0x0201. The
// caller checks beforehand that four bytes follow from the offset.
std::uint32_t u32At(const std::vector<std::uint8_t>& packet, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 4; index-- > 0;) value = (value << 8) | packet[offset + index];
  return value;
}

// Writes the result in the byte order u32At reads; a call's output follows these four bytes.
std::vector<std::uint8_t> answerWith(platform::IOReturn result) {
  std::vector<std::uint8_t> answer;
  auto value = static_cast<std::uint32_t>(result);
  for (int shift = 0; shift < 32; shift += 8) answer.push_back(static_cast<std::uint8_t>(value >> shift));
  return answer;
}

// Answers a control client has not taken, at most: one that reads nothing is let go.
constexpr std::size_t maximumOutgoing = 1024 * 1024;

// Never waits: one client that does not read must not stop the simulated machine for the others. A
// packet the peer's queue cannot take now ends that client.
bool sendPacket(int fd, const void* bytes, std::size_t size) {
  return ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

}  // namespace

// The order of the members in the class matters: assertions_ and control_ take references or
// pointers to the ones before them, which are therefore built earlier and destroyed later.
Powersim::Powersim(platform::sim::MachineOptions options)
    : machine_(std::make_shared<platform::sim::Machine>(options)),
      assertions_(*machine_),
      bus_(BusEvents::connectToSystemBus()),
      control_(*machine_, assertions_, bus_.get()) {}

Powersim::~Powersim() {
  for (const auto& [fd, client] : clients_) ::close(fd);
  for (const auto& listener : listeners_) {
    ::close(listener.fd);
    ::unlink(listener.hostPath.c_str());
  }
}

bool Powersim::listen(std::string& error) {
  return listenAt(Kind::smc, wire::appleSMCPath, SOCK_SEQPACKET, error) &&
         listenAt(Kind::power, wire::powerManagementPath, SOCK_SEQPACKET, error) &&
         listenAt(Kind::control, controlPath, SOCK_STREAM, error);
}

bool Powersim::listenAt(Kind kind, const char* macPath, int type, std::string& error) {
  const std::string hostPath = platform::Root::map(macPath);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // On Linux sun_path has 108 bytes, so 107 characters and the terminator are the most that fit.
  // The check also keeps the memcpy below within the array.
  if (hostPath.size() >= sizeof(address.sun_path)) {
    error = hostPath + ": the path is too long for a socket";
    return false;
  }
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  // A socket left behind by a simulator that was killed is stale; a live one would be replaced.
  ::unlink(hostPath.c_str());
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0) {
    error = hostPath + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  listeners_.push_back(Listener{kind, fd, hostPath});
  return true;
}

int Powersim::run(int signalFd) {
  for (;;) {
    // Built anew each round, since clients come and go: slot 0 is the signal, then the listeners
    // in their order, then the clients. The loops below rely on that layout.
    std::vector<pollfd> watched{{signalFd, POLLIN, 0}};
    for (const auto& listener : listeners_) watched.push_back({listener.fd, POLLIN, 0});
    // A control client with answers still to take is not read from until it has taken them.
    for (const auto& [fd, client] : clients_)
      watched.push_back({fd, static_cast<short>(client.outgoing.empty() ? POLLIN : POLLOUT), 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (watched[0].revents != 0) return 0;
    for (std::size_t index = 0; index < listeners_.size(); ++index) {
      if (watched[index + 1].revents != 0) accept(listeners_[index]);
    }
    // Clients accepted just above are not in the list yet and get their turn in the next round.
    for (std::size_t index = listeners_.size() + 1; index < watched.size(); ++index) {
      if (watched[index].revents == 0) continue;
      int fd = watched[index].fd;
      auto client = clients_.find(fd);
      if (client == clients_.end()) continue;
      // The same test that chose POLLIN or POLLOUT above. A hang-up or error also sets revents,
      // and comes to light in the recv or send.
      const bool served = client->second.outgoing.empty() ? serve(fd, client->second) : flush(fd, client->second);
      if (!served) end(fd);
    }
  }
}

void Powersim::accept(const Listener& listener) {
  int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) clients_[fd] = Client{listener.kind, false, {}, {}};
}

bool Powersim::serve(int fd, Client& client) {
  if (client.kind == Kind::control) return serveControl(fd, client);
  // One byte over the limit, and MSG_TRUNC makes recv return the packet's real length even when it
  // was cut, so an oversized packet is noticed rather than served in part.
  std::vector<std::uint8_t> packet(wire::maximumPacket + 1);
  ssize_t received = ::recv(fd, packet.data(), packet.size(), MSG_TRUNC);
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  // Zero means the peer has closed, or sent an empty packet. Either ends the client, so the
  // handlers can read packet[0] without a check.
  if (received <= 0 || static_cast<std::size_t>(received) > wire::maximumPacket) return false;
  packet.resize(static_cast<std::size_t>(received));
  return client.kind == Kind::smc ? serveSMC(fd, client, packet) : servePower(fd, packet);
}

// The connection's socket number is its user-client handle in the machine's journal.
bool Powersim::serveSMC(int fd, Client& client, const std::vector<std::uint8_t>& packet) {
  const auto connection = static_cast<platform::io_connect_t>(fd);
  const char request = static_cast<char>(packet[0]);
  if (request == wire::openRequest && packet.size() == 5 && !client.smcOpen) {
    platform::IOReturn result = machine_->open(connection, u32At(packet, 1));
    client.smcOpen = result == platform::kIOReturnSuccess;
    auto answer = answerWith(result);
    return sendPacket(fd, answer.data(), answer.size());
  }
  if (request == wire::callRequest && packet.size() >= 9 && client.smcOpen) {
    // The client names the size it wants, up to 4 GiB in 32 bits, so it is capped before anything
    // is allocated.
    const std::size_t capacity = std::min<std::size_t>(u32At(packet, 5), wire::maximumPacket);
    std::vector<std::uint8_t> output(capacity);
    std::size_t written = 0;
    platform::IOReturn result =
        machine_->call(connection, u32At(packet, 1), std::span(packet).subspan(9), output, written);
    auto answer = answerWith(result);
    answer.insert(answer.end(), output.begin(), output.begin() + static_cast<std::ptrdiff_t>(std::min(written, capacity)));
    return sendPacket(fd, answer.data(), answer.size());
  }
  // smcOpen is cleared first because the false returned here leads to end, which would otherwise
  // close the same connection in the machine a second time.
  if (request == wire::closeRequest && packet.size() == 1 && client.smcOpen) {
    client.smcOpen = false;
    auto answer = answerWith(machine_->close(connection));
    sendPacket(fd, answer.data(), answer.size());
    return false;
  }
  return false;
}

bool Powersim::servePower(int fd, const std::vector<std::uint8_t>& packet) {
  // With exceptions off, malformed text yields a discarded value, which is no object, so the
  // client is dropped and nothing is thrown.
  auto request = nlohmann::json::parse(packet.begin(), packet.end(), nullptr, false);
  if (!request.is_object()) return false;
  auto op = request.find("op");
  if (op == request.end() || !op->is_string()) return false;
  nlohmann::json answer;
  if (*op == "state") {
    machine_->tick();
    answer = {{"level", machine_->level()},
              {"adapter", machine_->adapterConnected()},
              {"charging", machine_->isCharging()},
              {"inflow", machine_->powerFlowsIn()}};
  } else if (*op == "inflow") {
    auto disabled = request.find("disabled");
    if (disabled == request.end() || !disabled->is_boolean()) return false;
    // Keyed by the socket number that end later passes to connectionEnded.
    assertions_.set(fd, disabled->get<bool>());
    answer = {{"ok", true}};
  } else {
    return false;
  }
  const std::string text = answer.dump();
  return sendPacket(fd, text.data(), text.size());
}

bool Powersim::serveControl(int fd, Client& client) {
  char buffer[4096];
  ssize_t received = ::recv(fd, buffer, sizeof(buffer), 0);
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (received <= 0) return false;
  client.pending.append(buffer, static_cast<std::size_t>(received));
  // A stream has no packet borders: one read may bring several lines or a part of one. After
  // "a\nb" the line "a" is answered and "b" waits in pending for the rest.
  std::size_t newline;
  while ((newline = client.pending.find('\n')) != std::string::npos) {
    std::string line = client.pending.substr(0, newline);
    client.pending.erase(0, newline + 1);
    client.outgoing += control_.answer(line) + "\n";
  }
  // The limit applies to the unfinished line alone, as the complete ones are already gone. Answers
  // are sent at once; run waits for POLLOUT just when some are left.
  return client.pending.size() <= maximumLine && flush(fd, client);
}

bool Powersim::flush(int fd, Client& client) {
  while (!client.outgoing.empty()) {
    ssize_t written = ::send(fd, client.outgoing.data(), client.outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0 && errno == EINTR) continue;
    // A full socket is no failure: the rest stays in outgoing for a later round, unless it is over
    // the limit checked at the end.
    if (written < 0 && errno == EAGAIN) break;
    if (written <= 0) return false;
    client.outgoing.erase(0, static_cast<std::size_t>(written));
  }
  return client.outgoing.size() <= maximumOutgoing;
}

// Closes the descriptor last: the system may give its number to the next connection, which must
// not meet the old client's entry, machine connection or assertion.
void Powersim::end(int fd) {
  auto client = clients_.find(fd);
  if (client == clients_.end()) return;
  if (client->second.kind == Kind::smc && client->second.smcOpen) {
    machine_->close(static_cast<platform::io_connect_t>(fd));
  }
  if (client->second.kind == Kind::power) assertions_.connectionEnded(fd);
  clients_.erase(client);
  ::close(fd);
}

}  // namespace powersim
