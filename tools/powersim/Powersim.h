#pragma once
// The simulated Mac as a daemon: the SMC user client, the power socket and the control socket
// under the root (SimulatedMachineSockets.h, DESIGN's fixed places), served from one thread until
// SIGTERM or SIGINT. The sockets are removed when it ends.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/Machine.h"
#include "tools/powersim/BusEvents.h"
#include "tools/powersim/ControlRequests.h"
#include "tools/powersim/InflowAssertions.h"

namespace powersim {

class Powersim {
 public:
  explicit Powersim(platform::sim::MachineOptions options);
  ~Powersim();
  Powersim(const Powersim&) = delete;
  Powersim& operator=(const Powersim&) = delete;

  // Makes the sockets; false, with `error` set, when one cannot be made.
  bool listen(std::string& error);
  // Serves until SIGTERM or SIGINT (which the caller has blocked); returns the exit status.
  int run(int signalFd);

 private:
  enum class Kind { smc, power, control };
  struct Listener {
    Kind kind;
    int fd;
    std::string hostPath;
  };
  struct Client {
    Kind kind;
    bool smcOpen = false;
    std::string pending;   // control: what has come of the current line
    std::string outgoing;  // control: answers the client has not taken yet; nothing is read meanwhile
  };

  bool listenAt(Kind kind, const char* macPath, int type, std::string& error);
  void accept(const Listener& listener);
  // False: the connection ends.
  bool serve(int fd, Client& client);
  bool serveSMC(int fd, Client& client, const std::vector<std::uint8_t>& packet);
  bool servePower(int fd, const std::vector<std::uint8_t>& packet);
  bool serveControl(int fd, Client& client);
  // Sends what the socket takes now of the client's outgoing answers; false when it failed.
  static bool flush(int fd, Client& client);
  void end(int fd);

  std::shared_ptr<platform::sim::Machine> machine_;
  InflowAssertions assertions_;
  std::unique_ptr<BusEvents> bus_;
  ControlRequests control_;
  std::vector<Listener> listeners_;
  std::map<int, Client> clients_;
};

}  // namespace powersim
