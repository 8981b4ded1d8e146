#include "platform/iokit/SocketAppleSMC.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/Root.h"
#include "platform/iokit/SimulatedMachineSockets.h"

namespace platform {

namespace wire = SimulatedMachineSockets;

namespace {

// powersim answers at once; this only keeps a stuck simulator from hanging the caller for ever.
constexpr int answerTimeoutMilliseconds = 5000;

bool socketExists(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

int connectTo(const char* macPath) {
  const std::string hostPath = Root::map(macPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (hostPath.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends one packet and waits for the one that answers it; none when the socket has failed.
std::optional<std::vector<std::uint8_t>> exchangePacket(int fd, const std::vector<std::uint8_t>& request) {
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    return std::nullopt;
  }
  pollfd readable{fd, POLLIN, 0};
  // A signal (a SIGTERM on its way to the restore) interrupts the wait, not the exchange: given up
  // here, the answer would stay unread and be taken for the next request's.
  int ready;
  do {
    ready = ::poll(&readable, 1, answerTimeoutMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready != 1) return std::nullopt;
  std::vector<std::uint8_t> answer(wire::maximumPacket);
  ssize_t received = ::recv(fd, answer.data(), answer.size(), 0);
  if (received <= 0) return std::nullopt;
  answer.resize(static_cast<std::size_t>(received));
  return answer;
}

void appendU32(std::vector<std::uint8_t>& packet, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) packet.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::optional<IOReturn> returnOf(const std::optional<std::vector<std::uint8_t>>& answer) {
  if (!answer || answer->size() < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) value = (value << 8) | (*answer)[static_cast<std::size_t>(index)];
  return static_cast<IOReturn>(value);
}

}  // namespace

struct SocketAppleSMC::PowerState {
  double level = 0;
  bool adapter = false;
  bool charging = false;
  bool inflow = false;
};

namespace {

// One user client's socket. A call that got no answer ends it: a late answer would otherwise be
// taken for the next call's, for the life of the connection. The next call opens a fresh one.
struct SMCChannel {
  int fd = -1;  // -1 once a call got no answer
  std::uint32_t type = 0;
};

// A socket of the SMC, opened for the user-client type; -1 when powersim cannot be reached, with
// the SMC's own answer in `result` when it refused.
int openSMCSocket(std::uint32_t type, IOReturn& result) {
  result = kIOReturnNotResponding;
  int fd = connectTo(wire::appleSMCPath);
  if (fd < 0) return -1;
  std::vector<std::uint8_t> request{static_cast<std::uint8_t>(wire::openRequest)};
  appendU32(request, type);
  auto answer = returnOf(exchangePacket(fd, request));
  result = answer.value_or(kIOReturnNotResponding);
  if (!answer || *answer != kIOReturnSuccess) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct SocketAppleSMC::Connections {
  std::mutex mutex;
  std::map<io_connect_t, SMCChannel> smc;
  int power = -1;
  bool inflowDisabled = false;

  ~Connections() {
    for (const auto& [connection, channel] : smc) {
      if (channel.fd >= 0) ::close(channel.fd);
    }
    if (power >= 0) ::close(power);
  }

  std::optional<nlohmann::json> powerRequestLocked(const nlohmann::json& request) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (power < 0) {
        power = connectTo(wire::powerManagementPath);
        if (power < 0) return std::nullopt;
        // A new connection holds nothing yet: what this process asserted must be said again.
        if (inflowDisabled && !sendPower({{"op", "inflow"}, {"disabled", true}})) continue;
      }
      if (auto answer = sendPower(request)) return answer;
    }
    return std::nullopt;
  }

  std::optional<nlohmann::json> sendPower(const nlohmann::json& request) {
    const std::string text = request.dump();
    auto answer = exchangePacket(power, std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!answer) {
      ::close(power);
      power = -1;
      return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(answer->begin(), answer->end(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
  }
};

std::shared_ptr<SocketAppleSMC> SocketAppleSMC::sharedIfServed() {
  static std::mutex mutex;
  // Kept for the life of the process, as the platform's shared objects are.
  static auto* const shared = new std::shared_ptr<SocketAppleSMC>();
  if (!socketExists(Root::map(wire::appleSMCPath))) return nullptr;
  std::lock_guard lock(mutex);
  if (!*shared) *shared = std::make_shared<SocketAppleSMC>();
  return *shared;
}

SocketAppleSMC::SocketAppleSMC() : connections_(std::make_unique<Connections>()) {}

SocketAppleSMC::~SocketAppleSMC() = default;

bool SocketAppleSMC::isAvailable() const { return socketExists(Root::map(wire::appleSMCPath)); }

IOReturn SocketAppleSMC::open(io_connect_t connection, std::uint32_t type) {
  IOReturn result = kIOReturnSuccess;
  int fd = openSMCSocket(type, result);
  if (fd < 0) return result;
  std::lock_guard lock(connections_->mutex);
  connections_->smc[connection] = SMCChannel{fd, type};
  return kIOReturnSuccess;
}

IOReturn SocketAppleSMC::call(io_connect_t connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                              std::span<std::uint8_t> output, std::size_t& outputSize) {
  outputSize = 0;
  if (input.size() + 9 > wire::maximumPacket) return kIOReturnBadArgument;
  std::vector<std::uint8_t> request{static_cast<std::uint8_t>(wire::callRequest)};
  appendU32(request, selector);
  appendU32(request, static_cast<std::uint32_t>(std::min<std::size_t>(output.size(), wire::maximumPacket)));
  request.insert(request.end(), input.begin(), input.end());
  std::optional<std::vector<std::uint8_t>> answer;
  {
    std::lock_guard lock(connections_->mutex);
    auto found = connections_->smc.find(connection);
    if (found == connections_->smc.end()) return kIOReturnNotOpen;
    SMCChannel& channel = found->second;
    IOReturn reopened = kIOReturnSuccess;
    if (channel.fd < 0) channel.fd = openSMCSocket(channel.type, reopened);
    if (channel.fd < 0) return reopened;
    answer = exchangePacket(channel.fd, request);
    if (!answer) {
      ::close(channel.fd);
      channel.fd = -1;
    }
  }
  auto result = returnOf(answer);
  if (!result) return kIOReturnNotResponding;
  const std::size_t written = answer->size() - 4;
  if (written > output.size()) return kIOReturnIPCError;
  std::copy(answer->begin() + 4, answer->end(), output.begin());
  outputSize = written;
  return *result;
}

IOReturn SocketAppleSMC::close(io_connect_t connection) {
  int fd = -1;
  {
    std::lock_guard lock(connections_->mutex);
    auto found = connections_->smc.find(connection);
    if (found == connections_->smc.end()) return kIOReturnNotOpen;
    fd = found->second.fd;
    connections_->smc.erase(found);
  }
  // Already ended by a call that got no answer.
  if (fd < 0) return kIOReturnSuccess;
  auto result = returnOf(exchangePacket(fd, {static_cast<std::uint8_t>(wire::closeRequest)}));
  ::close(fd);
  return result.value_or(kIOReturnSuccess);
}

std::optional<SocketAppleSMC::PowerState> SocketAppleSMC::powerState() {
  std::lock_guard lock(connections_->mutex);
  auto answer = connections_->powerRequestLocked({{"op", "state"}});
  if (!answer) return std::nullopt;
  auto flag = [&](const char* key) {
    auto found = answer->find(key);
    return found != answer->end() && found->is_boolean() && found->get<bool>();
  };
  auto level = answer->find("level");
  PowerState state;
  state.level = level != answer->end() && level->is_number() ? level->get<double>() : 0.0;
  state.adapter = flag("adapter");
  state.charging = flag("charging");
  state.inflow = flag("inflow");
  return state;
}

double SocketAppleSMC::level() { return powerState().value_or(PowerState{}).level; }
bool SocketAppleSMC::adapterConnected() { return powerState().value_or(PowerState{}).adapter; }
bool SocketAppleSMC::isCharging() { return powerState().value_or(PowerState{}).charging; }
bool SocketAppleSMC::powerFlowsIn() { return powerState().value_or(PowerState{}).inflow; }

void SocketAppleSMC::setInflowDisabled(bool disabled) {
  std::lock_guard lock(connections_->mutex);
  connections_->inflowDisabled = disabled;
  connections_->powerRequestLocked({{"op", "inflow"}, {"disabled", disabled}});
}

}  // namespace platform
