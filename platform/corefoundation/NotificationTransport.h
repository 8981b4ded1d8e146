#pragma once
// How distributed and Darwin notifications cross processes. The process's transport is D-Bus on the
// system bus (DBUS_SYSTEM_BUS_ADDRESS names a private one); unit tests install a loopback instead.
// Whatever a transport receives goes to the Core Foundation centres (CFNotificationCenter.h).

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

enum class NotificationChannel { Distributed, Darwin };

// Who posted, as the bus (or the kernel) tells it, never as the poster says.
struct SenderIdentity {
  uid_t uid = 0;
  pid_t pid = 0;
  bool operator==(const SenderIdentity&) const = default;
};

struct TransportedNotification {
  NotificationChannel channel = NotificationChannel::Distributed;
  std::string name;
  Bytes userInfo;  // a binary property list; empty: none (always empty on the Darwin channel)
  std::optional<SenderIdentity> sender;  // none when the bus could not say
};

class NotificationTransport {
 public:
  using Receiver = std::function<void(const TransportedNotification&)>;

  NotificationTransport() = default;
  NotificationTransport(const NotificationTransport&) = delete;
  NotificationTransport& operator=(const NotificationTransport&) = delete;
  virtual ~NotificationTransport() = default;

  // Sends to every process, this one included. False when it could not be sent.
  virtual bool post(NotificationChannel channel, const std::string& name, const Bytes& userInfo) = 0;
  // Where received notifications go; they may arrive on any thread.
  virtual void setReceiver(Receiver receiver) = 0;

  // The installed transport; on first use, D-Bus on the system bus, or a loopback when the bus
  // cannot be reached (then nothing crosses processes, and that is said once in the log).
  static std::shared_ptr<NotificationTransport> shared();
  // Installs `transport` (connected to the Core Foundation centres) and returns the one it replaces.
  static std::shared_ptr<NotificationTransport> install(std::shared_ptr<NotificationTransport> transport);
};

// Tests: `transport` is the process's transport while this lives.
class ScopedNotificationTransport {
 public:
  explicit ScopedNotificationTransport(std::shared_ptr<NotificationTransport> transport);
  ~ScopedNotificationTransport();
  ScopedNotificationTransport(const ScopedNotificationTransport&) = delete;
  ScopedNotificationTransport& operator=(const ScopedNotificationTransport&) = delete;

 private:
  std::shared_ptr<NotificationTransport> previous_;
};

}  // namespace platform
