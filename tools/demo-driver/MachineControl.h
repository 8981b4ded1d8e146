#pragma once
// powersim's control socket, seen from the demo: one JSON request per line, one answer each.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace demo {

class MachineControl {
 public:
  // Connects to "private/var/run/powersim.control" under the root; isConnected() says whether.
  MachineControl();
  ~MachineControl();
  MachineControl(const MachineControl&) = delete;
  MachineControl& operator=(const MachineControl&) = delete;

  bool isConnected() const { return fd_ >= 0; }
  // The answer; none when powersim has gone.
  std::optional<nlohmann::json> request(const nlohmann::json& request);

 private:
  int fd_ = -1;
  std::string pending_;
};

}  // namespace demo
