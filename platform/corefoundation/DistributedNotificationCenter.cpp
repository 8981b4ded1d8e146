/*
 * Joins the in-process observer list to the Core Foundation distributed centre. The constructor
 * registers one catch-all observer there, which passes everything received on to the main queue
 * for delivery. Posts only go down to that centre, so observers here see a local post once the
 * transport brings it back.
 */
#include "platform/corefoundation/DistributedNotificationCenter.h"

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform {

namespace {

// A user info that is some other property-list value, such as an array, becomes none.
std::optional<Value::Dict> dictionaryOf(const Value& userInfo) {
  if (const auto* dict = userInfo.dict()) return *dict;
  return std::nullopt;
}

}  // namespace

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
  // Never deleted, because the registration and the queued blocks keep using its address.
  static auto* center = new DistributedNotificationCenter();
  return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter() {
  CFNotificationCenter::distributedCenter().addObserver(
      this,
      [this](CFNotificationCenter&, const void*, const CFNotification& received) {
        Notification notification{received.name, Value(), dictionaryOf(received.userInfo)};
        // The block owns a copy, since it may run after the callback and its referenced
        // notification are gone.
        DispatchQueue::main()->async([this, notification] { deliver(notification); });
      },
      std::nullopt, std::nullopt, CFNotificationSuspensionBehavior::DeliverImmediately);
}

void DistributedNotificationCenter::post(const Notification& notification) {
  const std::string* object = notification.object.string();
  postNotificationName(notification.name, object ? std::optional<std::string>(*object) : std::nullopt,
                       notification.userInfo, true);
}

void DistributedNotificationCenter::postNotificationName(const std::string& name,
                                                         const std::optional<std::string>& object,
                                                         const std::optional<Value::Dict>& userInfo,
                                                         bool deliverImmediately) {
  CFNotificationCenter::distributedCenter().postNotification(
      name, object, userInfo, deliverImmediately ? kCFNotificationDeliverImmediately : 0);
}

}  // namespace platform
