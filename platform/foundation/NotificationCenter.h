#pragma once
// NSNotificationCenter: in-process notifications. Delivery is synchronous, on the posting thread,
// in registration order, over a snapshot of the registrations taken when the post begins. Observers
// registered with a selector are held weakly: one that has died is skipped, never called. Block
// observers live until their token is removed.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
  std::string name;
  Value object;                          // Null: none
  std::optional<Value::Dict> userInfo;
};

// The workspace's own notifications (posted on NotificationCenter::workspaceCenter()).
inline constexpr const char* NSWorkspaceWillSleepNotification = "NSWorkspaceWillSleepNotification";
inline constexpr const char* NSWorkspaceDidWakeNotification = "NSWorkspaceDidWakeNotification";

class NotificationCenter {
 public:
  // The selector performed on the observer: the observer (alive for the call) and the notification.
  using Selector = std::function<void(Object& observer, const Notification&)>;
  using Block = std::function<void(const Notification&)>;

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;
  virtual ~NotificationCenter() = default;

  // The process's default centre.
  static NotificationCenter& defaultCenter();
  // The centre of the shared workspace (what NSWorkspace's notificationCenter answers).
  static NotificationCenter& workspaceCenter();

  // Selector style. No name: every name; a Null object: any sender. The observer is held weakly
  // (it must live in a std::shared_ptr), and so is a sender named as the object: observing an
  // object never keeps it.
  void addObserver(Object& observer, Selector selector, std::optional<std::string> name,
                   Value object = Value());
  // Block style; the block runs on the posting thread. Remove the returned token to stop it.
  std::shared_ptr<Object> addObserver(std::optional<std::string> name, Value object, Block block);

  // Every registration of the observer (or of a token).
  void removeObserver(const Object& observer);
  // The observer's registrations for the name (none: every name) and object (Null: any object).
  void removeObserver(const Object& observer, const std::optional<std::string>& name, const Value& object = Value());

  virtual void post(const Notification& notification);
  void post(std::string name, Value object = Value(), std::optional<Value::Dict> userInfo = std::nullopt);

  // How many registrations the observer has (tests and diagnostics).
  std::size_t registrationCount(const Object& observer) const;

 protected:
  // Runs the matching registrations for the notification, as post() does locally.
  void deliver(const Notification& notification);

 private:
  // Which senders a registration takes: any (Null), one object (held weakly, matched by identity
  // while it lives) or a value equal to the one given.
  class SenderFilter {
   public:
    explicit SenderFilter(Value object = Value());
    bool takesAny() const { return !isObject_ && value_.isNull(); }
    bool takes(const Value& object) const;

   private:
    bool isObject_ = false;
    std::weak_ptr<Object> sender_;
    Value value_;
  };

  struct Registration {
    const Object* identity = nullptr;
    std::weak_ptr<Object> observer;
    std::shared_ptr<Object> token;  // block registrations keep their token
    Selector selector;
    Block block;
    std::optional<std::string> name;
    SenderFilter object;
    std::atomic<bool> active{true};
  };

  static bool matches(const Registration& registration, const Notification& notification);
  void removeWhere(const std::function<bool(const Registration&)>& condition);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace platform
