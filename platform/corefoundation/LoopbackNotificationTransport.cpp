/*
 * Hands each posted or injected notification to the receiver on the calling thread, before the
 * call returns. One mutex guards the receiver and the count of posts.
 */
#include "platform/corefoundation/LoopbackNotificationTransport.h"

#include <unistd.h>

namespace platform {

bool LoopbackNotificationTransport::post(NotificationChannel channel, const std::string& name, const Bytes& userInfo) {
  {
    // Counts posts even when no receiver is set; injected notifications are not counted.
    std::lock_guard lock(mutex_);
    ++postCount_;
  }
  deliver(TransportedNotification{channel, name, userInfo, SenderIdentity{getuid(), getpid()}});
  return true;
}

void LoopbackNotificationTransport::setReceiver(Receiver receiver) {
  std::lock_guard lock(mutex_);
  receiver_ = std::move(receiver);
}

void LoopbackNotificationTransport::inject(NotificationChannel channel, const std::string& name, const Bytes& userInfo,
                                           SenderIdentity sender) {
  deliver(TransportedNotification{channel, name, userInfo, sender});
}

std::size_t LoopbackNotificationTransport::postCount() const {
  std::lock_guard lock(mutex_);
  return postCount_;
}

void LoopbackNotificationTransport::deliver(const TransportedNotification& notification) {
  Receiver receiver;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the call happens unlocked: a receiver that posts again would otherwise
    // deadlock on this mutex.
    receiver = receiver_;
  }
  if (receiver) receiver(notification);
}

}  // namespace platform
