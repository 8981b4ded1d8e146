#pragma once
// NSDistributedNotificationCenter: the NotificationCenter interface over the Core Foundation
// distributed centre. A post goes to every process (this one too); what arrives is delivered on the
// main queue to the observers registered here, as any NotificationCenter delivers. The object does not
// cross processes (CFNotificationCenter.h), so it arrives as none.

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"

namespace platform {

class DistributedNotificationCenter final : public NotificationCenter {
 public:
  static DistributedNotificationCenter& defaultCenter();

  using NotificationCenter::post;
  // `object`, when given, must be text (others are posted as none).
  void post(const Notification& notification) override;
  void postNotificationName(const std::string& name, const std::optional<std::string>& object,
                            const std::optional<Value::Dict>& userInfo, bool deliverImmediately);

 private:
  DistributedNotificationCenter();
};

}  // namespace platform
