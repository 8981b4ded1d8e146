#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

namespace {

// What a block registration hands back; removing it ends the registration.
class ObserverToken final : public Object {};

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
  // Allocated once and never deleted, so the center stays usable while other static objects are
  // destroyed at exit.
  static auto* center = new NotificationCenter();
  return *center;
}

NotificationCenter& NotificationCenter::workspaceCenter() {
  static auto* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(Object& observer, Selector selector, std::optional<std::string> name,
                                     Value object) {
  if (!selector) return;
  auto registration = std::make_shared<Registration>();
  registration->identity = &observer;
  registration->observer = observer.weak_from_this();
  registration->selector = std::move(selector);
  registration->name = std::move(name);
  registration->object = SenderFilter(std::move(object));
  std::lock_guard lock(mutex_);
  registrations_.push_back(std::move(registration));
}

std::shared_ptr<Object> NotificationCenter::addObserver(std::optional<std::string> name, Value object, Block block) {
  auto token = std::make_shared<ObserverToken>();
  if (!block) return token;
  auto registration = std::make_shared<Registration>();
  registration->identity = token.get();
  registration->observer = token;
  registration->token = token;
  registration->block = std::move(block);
  registration->name = std::move(name);
  registration->object = SenderFilter(std::move(object));
  std::lock_guard lock(mutex_);
  registrations_.push_back(std::move(registration));
  return token;
}

void NotificationCenter::removeObserver(const Object& observer) {
  removeWhere([&](const Registration& registration) { return registration.identity == &observer; });
}

void NotificationCenter::removeObserver(const Object& observer, const std::optional<std::string>& name,
                                        const Value& object) {
  removeWhere([&](const Registration& registration) {
    if (registration.identity != &observer) return false;
    if (name && registration.name != name) return false;
    return object.isNull() || registration.object.takes(object);
  });
}

void NotificationCenter::removeWhere(const std::function<bool(const Registration&)>& condition) {
  // Declared before the lock guard and so destroyed after it: releasing a block or token may run
  // code that calls back into this center and would block on the mutex.
  std::vector<std::shared_ptr<Registration>> removed;  // released outside the lock
  std::lock_guard lock(mutex_);
  // The stable partition keeps the remaining observers in registration order, which is also the
  // order of delivery.
  auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                    [&](const auto& registration) { return !condition(*registration); });
  for (auto it = kept; it != registrations_.end(); ++it) {
    (*it)->active = false;  // a delivery already under way skips it
    removed.push_back(std::move(*it));
  }
  registrations_.erase(kept, registrations_.end());
}

std::size_t NotificationCenter::registrationCount(const Object& observer) const {
  std::lock_guard lock(mutex_);
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](const auto& registration) { return registration->identity == &observer; });
}

void NotificationCenter::post(const Notification& notification) { deliver(notification); }

void NotificationCenter::post(std::string name, Value object, std::optional<Value::Dict> userInfo) {
  post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void NotificationCenter::deliver(const Notification& notification) {
  // The copied pointers keep a registration and its block alive even if it is removed while being
  // called. One added during the delivery does not get this notification.
  std::vector<std::shared_ptr<Registration>> snapshot;
  {
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_)
      if (matches(*registration, notification)) snapshot.push_back(registration);
  }
  for (const auto& registration : snapshot) {
    if (!registration->active) continue;
    // The strong pointer keeps the observer alive for the length of the call. For one already gone
    // the call is skipped, and its registration stays listed until removed.
    auto observer = registration->observer.lock();
    if (!observer) continue;
    if (registration->block)
      registration->block(notification);
    else
      registration->selector(*observer, notification);
  }
}

bool NotificationCenter::matches(const Registration& registration, const Notification& notification) {
  if (registration.name && *registration.name != notification.name) return false;
  return registration.object.takesAny() || registration.object.takes(notification.object);
}

NotificationCenter::SenderFilter::SenderFilter(Value object) {
  if (object.kind() == Value::Kind::Object) {
    isObject_ = true;
    sender_ = object.object();
  } else {
    value_ = std::move(object);
  }
}

bool NotificationCenter::SenderFilter::takes(const Value& object) const {
  // Objects match by identity, as the platform compares senders; other values by equality.
  if (!isObject_) return value_ == object;
  auto sender = sender_.lock();
  return sender && object.kind() == Value::Kind::Object && object.object() == sender;
}

}  // namespace platform
