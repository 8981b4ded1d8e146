#pragma once
// A transport that stays inside the process: a post comes straight back, synchronously, as sent by
// this process. Tests inject posts "from another process" with the sender they choose.

#include <mutex>

#include "platform/corefoundation/NotificationTransport.h"

namespace platform {

class LoopbackNotificationTransport final : public NotificationTransport {
 public:
  bool post(NotificationChannel channel, const std::string& name, const Bytes& userInfo) override;
  void setReceiver(Receiver receiver) override;

  // Delivers as if `sender` had posted it.
  void inject(NotificationChannel channel, const std::string& name, const Bytes& userInfo, SenderIdentity sender);
  std::size_t postCount() const;

 private:
  void deliver(const TransportedNotification& notification);

  mutable std::mutex mutex_;
  Receiver receiver_;
  std::size_t postCount_ = 0;
};

}  // namespace platform
