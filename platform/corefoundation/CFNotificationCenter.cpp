/*
 * Keeps the observers of two process-wide notification centres and links them to the shared
 * transport. Posting encodes the user info and gives it to the transport; incoming notifications
 * enter through receive, which picks the centre by channel, decodes, and calls deliver to run the
 * matching callbacks. One mutex guards the registrations and another the cached encoding, so
 * encoding does not hold up observers being added or removed.
 */
#include "platform/corefoundation/CFNotificationCenter.h"

#include <algorithm>

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

Bytes encodeUserInfo(const std::optional<Value::Dict>& userInfo) {
  if (!userInfo) return {};
  return PropertyList::serialize(Value(*userInfo), PropertyList::Format::Binary).value_or(Bytes());
}

// Bytes that do not parse give Null, just as no bytes do, so a callback cannot tell the two apart.
Value decodeUserInfo(const Bytes& bytes) {
  if (bytes.empty()) return Value();
  return PropertyList::parse(bytes).value_or(Value());
}

}  // namespace

CFNotificationCenter& CFNotificationCenter::distributedCenter() {
  // Allocated and never deleted, so the centre stays usable for other threads while the process
  // shuts down.
  static auto* center = new CFNotificationCenter(NotificationChannel::Distributed);
  return *center;
}

CFNotificationCenter& CFNotificationCenter::darwinNotifyCenter() {
  static auto* center = new CFNotificationCenter(NotificationChannel::Darwin);
  return *center;
}

void CFNotificationCenter::receive(const TransportedNotification& notification) {
  bool distributed = notification.channel == NotificationChannel::Distributed;
  CFNotificationCenter& center = distributed ? distributedCenter() : darwinNotifyCenter();
  center.deliver(CFNotification{notification.name, std::nullopt,
                                distributed ? decodeUserInfo(notification.userInfo) : Value(), notification.sender});
}

void CFNotificationCenter::addObserver(const void* observer, CFNotificationCallback callback,
                                       std::optional<std::string> name, std::optional<std::string> object,
                                       CFNotificationSuspensionBehavior) {
  // Calling an empty std::function would throw during delivery, so none is stored.
  if (!callback) return;
  // Nothing is ever suspended here, so every behaviour delivers at once.
  auto registration = std::make_shared<Registration>(
      Registration{observer, std::move(callback), std::move(name), std::move(object)});
  {
    // The lock ends before the transport is touched, and the registration is already in the list
    // by then, so whatever arrives first finds it.
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
  }
  // An observer hears other processes only once the transport listens, even if it never posts.
  NotificationTransport::shared();
}

void CFNotificationCenter::removeObserver(const void* observer, const std::optional<std::string>& name,
                                          const std::optional<std::string>& object) {
  std::lock_guard lock(mutex_);
  // A missing name or object matches every registration here. A given name matches only an equal
  // one: removing "a" leaves the observer's registration that has no name filter.
  std::erase_if(registrations_, [&](const auto& registration) {
    return registration->observer == observer && (!name || registration->name == name) &&
           (!object || registration->object == object);
  });
}

void CFNotificationCenter::removeEveryObserver(const void* observer) {
  std::lock_guard lock(mutex_);
  std::erase_if(registrations_, [&](const auto& registration) { return registration->observer == observer; });
}

void CFNotificationCenter::postNotification(const std::string& name, const std::optional<std::string>&,
                                            const std::optional<Value::Dict>& userInfo, CFOptionFlags) {
  // Every post goes out at once and to every session: there is one session here.
  bool distributed = channel_ == NotificationChannel::Distributed;
  NotificationTransport::shared()->post(channel_, name, distributed ? encoded(userInfo) : Bytes());
}

Bytes CFNotificationCenter::encoded(const std::optional<Value::Dict>& userInfo) {
  if (!userInfo) return {};
  std::lock_guard lock(encodedMutex_);
  // Only one value is remembered: posting 1, 1, 2, 1 under the same key encodes three times. An
  // empty result from a failed encoding is remembered too.
  if (!lastUserInfo_ || !identical(*lastUserInfo_, *userInfo)) {
    lastEncoded_ = encodeUserInfo(userInfo);
    lastUserInfo_ = userInfo;
  }
  // The copy is made while the lock is still held, so another post cannot change the bytes
  // meanwhile.
  return lastEncoded_;
}

// Counts registrations: an observer added twice counts twice, and is called twice.
std::size_t CFNotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return registrations_.size();
}

void CFNotificationCenter::deliver(const CFNotification& notification) {
  // Shared pointers are collected under the lock and called after it, so a callback may itself add
  // or remove observers without deadlock. Such changes take effect from the next delivery; the
  // collected registrations stay alive until this one ends.
  std::vector<std::shared_ptr<Registration>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_) {
      if (registration->name && *registration->name != notification.name) continue;
      if (registration->object && registration->object != notification.object) continue;
      matching.push_back(registration);
    }
  }
  for (const auto& registration : matching) registration->callback(*this, registration->observer, notification);
}

}  // namespace platform
