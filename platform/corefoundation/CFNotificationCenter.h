#pragma once
// Core Foundation's distributed and Darwin notify centres over the process's NotificationTransport.
// Registrations are per observer pointer, name (none: every name) and object. Callbacks run on the
// thread that received the notification (the bus thread, or the poster's thread on a loopback), after
// the centre's lock is released, in registration order.
//
// What crosses processes is the name and, on the distributed centre, the user info: the object does not
// travel, so a received notification has none, and only observations without an object filter see
// it. The receiver learns the sender's uid and pid from the transport.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/corefoundation/NotificationTransport.h"
#include "platform/foundation/Value.h"

namespace platform {

using CFOptionFlags = unsigned long;
inline constexpr CFOptionFlags kCFNotificationDeliverImmediately = 1;
inline constexpr CFOptionFlags kCFNotificationPostToAllSessions = 2;

enum class CFNotificationSuspensionBehavior { Drop = 1, Coalesce = 2, Hold = 3, DeliverImmediately = 4 };

struct CFNotification {
  std::string name;
  std::optional<std::string> object;  // none for anything from the transport
  Value userInfo;                     // as decoded: Null for none, any property-list value otherwise
  std::optional<SenderIdentity> sender;
};

class CFNotificationCenter;
using CFNotificationCallback =
    std::function<void(CFNotificationCenter& center, const void* observer, const CFNotification& notification)>;

class CFNotificationCenter {
 public:
  explicit CFNotificationCenter(NotificationChannel channel) : channel_(channel) {}
  CFNotificationCenter(const CFNotificationCenter&) = delete;
  CFNotificationCenter& operator=(const CFNotificationCenter&) = delete;

  static CFNotificationCenter& distributedCenter();
  static CFNotificationCenter& darwinNotifyCenter();
  // Hands a notification from the transport to the centre of its channel.
  static void receive(const TransportedNotification& notification);

  void addObserver(const void* observer, CFNotificationCallback callback, std::optional<std::string> name,
                   std::optional<std::string> object, CFNotificationSuspensionBehavior behavior);
  void removeObserver(const void* observer, const std::optional<std::string>& name,
                      const std::optional<std::string>& object);
  void removeEveryObserver(const void* observer);
  // The Darwin centre sends only the name. A user info without a property-list form is sent as none.
  void postNotification(const std::string& name, const std::optional<std::string>& object,
                        const std::optional<Value::Dict>& userInfo, CFOptionFlags options);

  std::size_t observerCount() const;

 private:
  struct Registration {
    const void* observer;
    CFNotificationCallback callback;
    std::optional<std::string> name;
    std::optional<std::string> object;
  };

  void deliver(const CFNotification& notification);
  Bytes encoded(const std::optional<Value::Dict>& userInfo);

  const NotificationChannel channel_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
  // Programs post the same values again and again (a reading every few seconds): the form written
  // last is sent again while the values are equal.
  std::mutex encodedMutex_;
  std::optional<Value::Dict> lastUserInfo_;
  Bytes lastEncoded_;
};

// The names the system's code calls.
inline CFNotificationCenter& CFNotificationCenterGetDistributedCenter() { return CFNotificationCenter::distributedCenter(); }
inline CFNotificationCenter& CFNotificationCenterGetDarwinNotifyCenter() { return CFNotificationCenter::darwinNotifyCenter(); }
inline void CFNotificationCenterAddObserver(CFNotificationCenter& center, const void* observer,
                                            CFNotificationCallback callback, std::optional<std::string> name,
                                            std::optional<std::string> object,
                                            CFNotificationSuspensionBehavior behavior) {
  center.addObserver(observer, std::move(callback), std::move(name), std::move(object), behavior);
}
inline void CFNotificationCenterRemoveObserver(CFNotificationCenter& center, const void* observer,
                                               const std::optional<std::string>& name,
                                               const std::optional<std::string>& object) {
  center.removeObserver(observer, name, object);
}
inline void CFNotificationCenterRemoveEveryObserver(CFNotificationCenter& center, const void* observer) {
  center.removeEveryObserver(observer);
}
inline void CFNotificationCenterPostNotificationWithOptions(CFNotificationCenter& center, const std::string& name,
                                                            const std::optional<std::string>& object,
                                                            const std::optional<Value::Dict>& userInfo,
                                                            CFOptionFlags options) {
  center.postNotification(name, object, userInfo, options);
}

}  // namespace platform
