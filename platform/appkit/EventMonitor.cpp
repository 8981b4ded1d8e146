#include "platform/appkit/EventMonitor.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Monitors {
  std::mutex mutex;
  // These references keep a monitor alive, so a caller that drops its token does not end it;
  // removeMonitor does.
  std::vector<std::shared_ptr<EventMonitor>> installed;
  bool refusesInstalls = false;
};

Monitors& monitors() {
  static auto* registry = new Monitors();
  return *registry;
}

// The copy also fixes who takes part: a monitor removed during a dispatch can still be called in
// that round, and one added then waits for the next event.
std::vector<std::shared_ptr<EventMonitor>> snapshot() {
  auto& registry = monitors();
  std::lock_guard lock(registry.mutex);
  return registry.installed;
}

// Whether a monitor of a dispatch's snapshot is still installed: one removed by a handler that ran
// before it in the same dispatch is not called.
bool stillInstalled(const std::shared_ptr<EventMonitor>& monitor) {
  auto& registry = monitors();
  std::lock_guard lock(registry.mutex);
  return std::find(registry.installed.begin(), registry.installed.end(), monitor) != registry.installed.end();
}

}  // namespace

EventMonitor::EventMonitor(bool global, NSEventMask mask, GlobalHandler globalHandler, LocalHandler localHandler)
    : global_(global), mask_(mask), globalHandler_(std::move(globalHandler)), localHandler_(std::move(localHandler)) {}

std::shared_ptr<Object> EventMonitor::addGlobalMonitorForEvents(NSEventMask mask, GlobalHandler handler) {
  if (!handler) return nullptr;
  return install(std::make_shared<EventMonitor>(true, mask, std::move(handler), nullptr));
}

std::shared_ptr<Object> EventMonitor::addLocalMonitorForEvents(NSEventMask mask, LocalHandler handler) {
  if (!handler) return nullptr;
  return install(std::make_shared<EventMonitor>(false, mask, nullptr, std::move(handler)));
}

std::shared_ptr<Object> EventMonitor::install(std::shared_ptr<EventMonitor> monitor) {
  auto& registry = monitors();
  std::lock_guard lock(registry.mutex);
  if (registry.refusesInstalls) return nullptr;
  registry.installed.push_back(monitor);
  return monitor;
}

void EventMonitor::removeMonitor(const std::shared_ptr<Object>& token) {
  std::vector<std::shared_ptr<EventMonitor>> removed;  // handlers are released outside the lock
  auto& registry = monitors();
  // Declared after removed, so the lock is released first and a handler's destructor may call back
  // into the monitors without deadlock.
  std::lock_guard lock(registry.mutex);
  // The stable form keeps the remaining monitors in order of installation, which dispatchLocal
  // depends on. A null token matches none.
  auto kept = std::stable_partition(registry.installed.begin(), registry.installed.end(),
                                    [&](const auto& monitor) { return monitor.get() != token.get(); });
  removed.assign(kept, registry.installed.end());
  registry.installed.erase(kept, registry.installed.end());
}

void EventMonitor::dispatchGlobal(const NSEvent& event) {
  for (const auto& monitor : snapshot())
    if (monitor->global_ && (monitor->mask_ & NSEventMaskFromType(event.type)) && stillInstalled(monitor))
      monitor->globalHandler_(event);
}

std::optional<NSEvent> EventMonitor::dispatchLocal(const NSEvent& event) {
  std::optional<NSEvent> passed = event;
  for (const auto& monitor : snapshot()) {
    if (monitor->global_ || !(monitor->mask_ & NSEventMaskFromType(passed->type)) || !stillInstalled(monitor)) continue;
    passed = monitor->localHandler_(*passed);
    if (!passed) break;
  }
  return passed;
}

// Affects only later installs; monitors already in the list stay and keep receiving events.
void EventMonitor::setRefusesInstalls(bool refuses) {
  auto& registry = monitors();
  std::lock_guard lock(registry.mutex);
  registry.refusesInstalls = refuses;
}

std::size_t EventMonitor::monitorCount() {
  auto& registry = monitors();
  std::lock_guard lock(registry.mutex);
  return registry.installed.size();
}

}  // namespace platform
