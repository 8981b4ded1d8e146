#pragma once
// A private D-Bus system bus for one test: a dbus-daemon with its own configuration in a temporary
// folder, named by DBUS_SYSTEM_BUS_ADDRESS while this lives. The daemon is stopped and the folder
// removed at the end; the previous address comes back.

#include <sys/types.h>

#include <optional>
#include <string>

namespace testsupport {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Whether the daemon started and printed its address.
  bool isRunning() const { return !address_.empty(); }
  const std::string& address() const { return address_; }

 private:
  void writeConfiguration() const;
  void startDaemon();

  std::string folder_;
  std::string address_;
  pid_t daemon_ = -1;
  std::optional<std::string> previousAddress_;
};

}  // namespace testsupport
