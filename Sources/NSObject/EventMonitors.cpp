/*
 * Installs global and local event monitors and records their tokens in a list attached to the
 * installing object. Both add functions end in addMonitors, which creates the list on first use,
 * while removal and reading only look it up. One mutex guards the creation of lists and each list
 * guards its own tokens; monitors are installed and removed with neither held.
 */
#include "Sources/NSObject/EventMonitors.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/appkit/EventMonitor.h"

namespace NSObject {

namespace {

class MonitorList {
 public:
  void append(const std::vector<MonitorToken>& tokens) {
    std::lock_guard lock(mutex_);
    tokens_.insert(tokens_.end(), tokens.begin(), tokens.end());
  }
  void remove(const MonitorToken& token) {
    std::lock_guard lock(mutex_);
    // Matches by address, not by content.
    std::erase_if(tokens_, [&](const MonitorToken& kept) { return kept.get() == token.get(); });
  }
  std::vector<MonitorToken> takeAll() {
    std::lock_guard lock(mutex_);
    // Empties the list in the same locked step that hands it over, so two concurrent callers
    // cannot both receive the same entry.
    return std::exchange(tokens_, {});
  }
  std::vector<MonitorToken> tokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<MonitorToken> tokens_;
};

using ListRef = std::shared_ptr<MonitorList>;
// Only its address counts, as the attachment key.
const char monitorListKey = 0;
std::mutex attachingMutex;

ListRef listOf(platform::Object& self) {
  auto* found = self.associatedValueAs<ListRef>(&monitorListKey);
  return found ? *found : nullptr;
}

ListRef attachedList(platform::Object& self) {
  // Looking up and attaching share one lock; otherwise two first adds could each attach a list,
  // and the tokens in the replaced one would be lost.
  std::lock_guard lock(attachingMutex);
  if (auto list = listOf(self)) return list;
  auto list = std::make_shared<MonitorList>();
  self.setAssociatedValue(&monitorListKey, list);
  return list;
}

}  // namespace

MonitorToken addGlobalEventMonitor(platform::Object& self, platform::NSEventMask mask, GlobalEventHandler handler) {
  auto token = platform::EventMonitor::addGlobalMonitorForEvents(mask, std::move(handler));
  addMonitor(self, token);
  return token;
}

MonitorToken addLocalEventMonitor(platform::Object& self, platform::NSEventMask mask, LocalEventHandler handler) {
  auto token = platform::EventMonitor::addLocalMonitorForEvents(mask, std::move(handler));
  addMonitor(self, token);
  return token;
}

void addEventMonitor(platform::Object& self, platform::NSEventMask mask, LocalEventHandler handler) {
  if (!handler) return;
  // Global monitors see events bound for other applications and local ones those of this
  // application, so the pair covers both.
  addGlobalEventMonitor(self, mask, [handler](const platform::NSEvent& event) { handler(event); });
  addLocalEventMonitor(self, mask, handler);
}

void addMonitor(platform::Object& self, MonitorToken token) {
  // A refused monitor arrives as null and is skipped, so it does not create a list either.
  if (token) addMonitors(self, {std::move(token)});
}

void addMonitors(platform::Object& self, const std::vector<MonitorToken>& tokens) {
  if (tokens.empty()) return;
  attachedList(self)->append(tokens);
}

void removeMonitor(platform::Object& self, const MonitorToken& token) {
  platform::EventMonitor::removeMonitor(token);
  if (auto list = listOf(self)) list->remove(token);
}

void removeAllMonitors(platform::Object& self) {
  auto list = listOf(self);
  if (!list) return;
  // The list stays attached, so monitorList gives an empty vector afterwards, not none.
  for (const auto& token : list->takeAll()) platform::EventMonitor::removeMonitor(token);
}

std::optional<std::vector<MonitorToken>> monitorList(platform::Object& self) {
  auto list = listOf(self);
  if (!list) return std::nullopt;
  return list->tokens();
}

}  // namespace NSObject
