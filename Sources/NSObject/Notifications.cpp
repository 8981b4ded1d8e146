/*
 * Runs closure handlers for three notification centres through one shared path. Each add or remove
 * function picks a Centre record, whose address keys a handler table attached to the observing
 * object. The centre itself gets a fixed receiver that looks the handler up by name at delivery,
 * so adding a name again replaces its handler for earlier registrations too. Posting goes straight
 * to the centre and touches no table.
 */
#include "Sources/NSObject/Notifications.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/corefoundation/DistributedNotificationCenter.h"

namespace NSObject {

namespace {

// The handlers of one centre on one object. Guarded, since centres deliver on their own threads.
class HandlerTable {
 public:
  void set(const std::string& name, NotificationHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[name] = std::move(handler);
  }
  void remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    handlers_.erase(name);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  // Returns a copy, so the handler runs after the lock is released and may itself add or remove
  // names without a deadlock.
  NotificationHandler find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = handlers_.find(name);
    return found == handlers_.end() ? nullptr : found->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, NotificationHandler> handlers_;
};

using TableRef = std::shared_ptr<HandlerTable>;

// One per centre, so that the centres never share a table; the address is the attachment key.
struct Centre {
  // A function, not a reference, so the centre is fetched at each use and not during static
  // initialisation.
  platform::NotificationCenter& (*center)();
};

platform::NotificationCenter& defaultCenter() { return platform::NotificationCenter::defaultCenter(); }
platform::NotificationCenter& distributedCenter() { return platform::DistributedNotificationCenter::defaultCenter(); }
platform::NotificationCenter& workspaceCenter() { return platform::NotificationCenter::workspaceCenter(); }

// These records need static storage: receivers keep references to them, and their addresses are
// the attachment keys.
const Centre defaultCentre{defaultCenter};
const Centre distributedCentre{distributedCenter};
const Centre workspaceCentre{workspaceCenter};

std::mutex attachingMutex;  // two first adds on one object attach one table

// Hands out a share of the table, which keeps it alive while in use; null before the first add.
TableRef tableOf(platform::Object& self, const Centre& centre) {
  auto* found = self.associatedValueAs<TableRef>(&centre);
  return found ? *found : nullptr;
}

// Once attached, a table stays: removals take entries out of it but do not detach it, so later
// adds reuse it.
TableRef attachedTable(platform::Object& self, const Centre& centre) {
  std::lock_guard lock(attachingMutex);
  if (auto table = tableOf(self, centre)) return table;
  auto table = std::make_shared<HandlerTable>();
  self.setAssociatedValue(&centre, table);
  return table;
}

// The fixed selector of a centre: looks the handler up by name (not object) and calls it.
platform::NotificationCenter::Selector receiver(const Centre& centre) {
  return [&centre](platform::Object& observer, const platform::Notification& notification) {
    auto table = tableOf(observer, centre);
    if (!table) return;
    // A delivery may come when the name has no handler, for instance just after a removal, and
    // then ends quietly.
    if (auto handler = table->find(notification.name)) handler(notification);
  };
}

void add(const Centre& centre, platform::Object& self, const std::string& name, platform::Value object,
         NotificationHandler handler) {
  // The object filter belongs to the registration, not to the table. Adding one name for object A
  // and then for object B leaves two registrations, and both run the second handler. A
  // notification delivered between these two lines meets the name's earlier handler, or none.
  centre.center().addObserver(self, receiver(centre), name, std::move(object));
  attachedTable(self, centre)->set(name, std::move(handler));
}

void remove(const Centre& centre, platform::Object& self, const std::string& name) {
  // Only the name is passed, so adds of one name with different objects cannot be withdrawn one by
  // one.
  centre.center().removeObserver(self, name);
  if (auto table = tableOf(self, centre)) table->remove(name);
}

void removeAll(const Centre& centre, platform::Object& self) {
  centre.center().removeObserver(self);
  if (auto table = tableOf(self, centre)) table->clear();
}

// Locking the weak pointer gives null for an object that no shared pointer holds, where
// shared_from_this would throw.
platform::Value selfAsObject(platform::Object& self) {
  return platform::Value(std::shared_ptr<platform::Object>(self.weak_from_this().lock()));
}

}  // namespace

void postNotification(platform::Object& self, const std::string& name, platform::Value object, UserInfo userInfo) {
  // Only this centre's post fills in the sender; the other two pass a missing object on as it is.
  if (object.isNull()) object = selfAsObject(self);
  defaultCenter().post(name, std::move(object), std::move(userInfo));
}

void addNotification(platform::Object& self, const std::string& name, platform::Value object,
                     NotificationHandler handler) {
  add(defaultCentre, self, name, std::move(object), std::move(handler));
}

// Touches the default centre alone: a handler under the same name in another centre stays in
// place.
void removeNotification(platform::Object& self, const std::string& name) { remove(defaultCentre, self, name); }
void removeAllNotifications(platform::Object& self) { removeAll(defaultCentre, self); }

void postDistributedNotification(platform::Object&, const std::string& name, std::optional<std::string> object,
                                 UserInfo userInfo) {
  // The final true asks for immediate delivery.
  platform::DistributedNotificationCenter::defaultCenter().postNotificationName(name, object, userInfo, true);
}

void addDistributedNotification(platform::Object& self, const std::string& name, std::optional<std::string> object,
                                NotificationHandler handler) {
  // Wraps the text so that the shared add can take it; without text the null value means no
  // filter.
  add(distributedCentre, self, name, object ? platform::Value(*object) : platform::Value(), std::move(handler));
}

void removeDistributedNotification(platform::Object& self, const std::string& name) {
  remove(distributedCentre, self, name);
}
void removeAllDistributedNotifications(platform::Object& self) { removeAll(distributedCentre, self); }

void postWorkspaceNotification(platform::Object&, const std::string& name, platform::Value object, UserInfo userInfo) {
  workspaceCenter().post(name, std::move(object), std::move(userInfo));
}

void addWorkspaceNotification(platform::Object& self, const std::string& name, platform::Value object,
                              NotificationHandler handler) {
  add(workspaceCentre, self, name, std::move(object), std::move(handler));
}

void removeWorkspaceNotification(platform::Object& self, const std::string& name) {
  remove(workspaceCentre, self, name);
}
void removeAllWorkspaceNotifications(platform::Object& self) { removeAll(workspaceCentre, self); }

}  // namespace NSObject
