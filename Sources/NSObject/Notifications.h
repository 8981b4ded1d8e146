#pragma once
// Closure-based observation of the default, distributed and workspace notification centres, kept on
// the observing object: one handler per name and centre. Every add registers with the centre again,
// so a name added n times runs its latest handler n times per notification. Handlers run inside the
// centre's delivery, on the thread where that centre delivers, outside the object's lock.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace NSObject {

using NotificationHandler = std::function<void(const platform::Notification&)>;
using UserInfo = std::optional<platform::Value::Dict>;

// Default centre; without an object the receiver itself is the object. The receiver must live in a
// std::shared_ptr to be observed or named as the object.
void postNotification(platform::Object& self, const std::string& name, platform::Value object = platform::Value(),
                      UserInfo userInfo = std::nullopt);
void addNotification(platform::Object& self, const std::string& name, platform::Value object,
                     NotificationHandler handler);
void removeNotification(platform::Object& self, const std::string& name);
void removeAllNotifications(platform::Object& self);

// Distributed centre: the object is text or none; posts are delivered immediately. The object does not
// cross processes, so an observation with an object filter sees nothing that arrives.
void postDistributedNotification(platform::Object& self, const std::string& name,
                                 std::optional<std::string> object = std::nullopt, UserInfo userInfo = std::nullopt);
void addDistributedNotification(platform::Object& self, const std::string& name, std::optional<std::string> object,
                                NotificationHandler handler);
void removeDistributedNotification(platform::Object& self, const std::string& name);
void removeAllDistributedNotifications(platform::Object& self);

// Workspace centre.
void postWorkspaceNotification(platform::Object& self, const std::string& name,
                               platform::Value object = platform::Value(), UserInfo userInfo = std::nullopt);
void addWorkspaceNotification(platform::Object& self, const std::string& name, platform::Value object,
                              NotificationHandler handler);
void removeWorkspaceNotification(platform::Object& self, const std::string& name);
void removeAllWorkspaceNotifications(platform::Object& self);

}  // namespace NSObject
