#pragma once
// Event monitors kept on the object that installed them, so that it can remove one or all later.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/NSEvent.h"
#include "platform/foundation/Object.h"

namespace NSObject {

using MonitorToken = std::shared_ptr<platform::Object>;
using GlobalEventHandler = std::function<void(const platform::NSEvent&)>;
using LocalEventHandler = std::function<std::optional<platform::NSEvent>(const platform::NSEvent&)>;

// The token, or null when the system refused; a token is kept on the object.
MonitorToken addGlobalEventMonitor(platform::Object& self, platform::NSEventMask mask, GlobalEventHandler handler);
MonitorToken addLocalEventMonitor(platform::Object& self, platform::NSEventMask mask, LocalEventHandler handler);
// A global monitor (the handler's result ignored) and a local one (its result passed on), global first.
void addEventMonitor(platform::Object& self, platform::NSEventMask mask, LocalEventHandler handler);
void addMonitor(platform::Object& self, MonitorToken token);
void addMonitors(platform::Object& self, const std::vector<MonitorToken>& tokens);
// Removes the monitor from the system, and every entry of it from the object's list.
void removeMonitor(platform::Object& self, const MonitorToken& token);
void removeAllMonitors(platform::Object& self);
// The object's list; none when it never had one.
std::optional<std::vector<MonitorToken>> monitorList(platform::Object& self);

}  // namespace NSObject
