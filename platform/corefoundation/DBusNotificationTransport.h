#pragma once
// Distributed and Darwin notifications as D-Bus broadcast signals (sd-bus), on path
// "/qv/platform/DistributedCenter", interface "qv.platform.DistributedCenter":
//   Notification        (say)  name; user info as a binary property list, empty bytes for none
//   DarwinNotification  (s)    name
// A thread of its own reads the bus; for every signal it asks the bus for the sender's uid and pid.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/corefoundation/NotificationTransport.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace platform {

class DBusNotificationTransport final : public NotificationTransport {
 public:
  static constexpr const char* objectPath = "/qv/platform/DistributedCenter";
  static constexpr const char* interfaceName = "qv.platform.DistributedCenter";
  static constexpr const char* notificationSignal = "Notification";
  static constexpr const char* darwinSignal = "DarwinNotification";

  // Connects to the system bus and starts listening; null when the bus cannot be reached.
  static std::shared_ptr<DBusNotificationTransport> connectToSystemBus();
  ~DBusNotificationTransport() override;

  bool post(NotificationChannel channel, const std::string& name, const Bytes& userInfo) override;
  void setReceiver(Receiver receiver) override;

 private:
  DBusNotificationTransport(sd_bus* bus, int wakeFd);
  friend struct DBusSignalHandler;

  // What one round of processing the bus left: nothing waiting, maybe more (the round was full),
  // or a failed bus.
  enum class Round { Drained, Full, Failed };
  // Messages processed in one round at most, before what they brought is handed on: a connection
  // that posts without pause neither holds back what has come nor keeps this process's posts and
  // its end waiting.
  static constexpr int maxMessagesPerRound = 64;

  void run();
  Round processRound();
  void wake() const;
  // Waits for the bus or a wake-up; false once the bus has failed.
  bool waitForBus();
  void queueReceived(sd_bus_message* message);
  void deliverReceived();

  sd_bus* bus_;
  sd_bus_slot* match_ = nullptr;
  const int wakeFd_;
  std::recursive_mutex busMutex_;  // sd-bus objects are not thread-safe
  std::mutex receiverMutex_;
  Receiver receiver_;
  std::vector<TransportedNotification> received_;  // filled while the bus is processed, under busMutex_
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform
