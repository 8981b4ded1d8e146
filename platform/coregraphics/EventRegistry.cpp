/*
 * Keeps posted events in order behind a mutex and decides which registry is current: the installed
 * one or, while the pointer is null, the process's own. Scopes restore what they replaced, so
 * nested ones must end in reverse order.
 */
#include "platform/coregraphics/EventRegistry.h"

#include <atomic>

namespace platform {

namespace {

EventRegistry& processRegistry() {
  static EventRegistry* registry = new EventRegistry();  // never destroyed: posts may come late
  return *registry;
}

std::atomic<EventRegistry*> installed{nullptr};

}  // namespace

EventRegistry& EventRegistry::current() {
  EventRegistry* registry = installed.load();
  return registry ? *registry : processRegistry();
}

void EventRegistry::post(CGEventTapLocation tap, const CGEvent& event) {
  std::lock_guard lock(mutex_);
  posted_.push_back({tap, event});
}

std::vector<PostedEvent> EventRegistry::posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

void EventRegistry::clear() {
  std::lock_guard lock(mutex_);
  posted_.clear();
}

void EventRegistry::setFailsEventCreation(bool fails) {
  std::lock_guard lock(mutex_);
  failsEventCreation_ = fails;
}

bool EventRegistry::failsEventCreation() const {
  std::lock_guard lock(mutex_);
  return failsEventCreation_;
}

// registry_ is declared before previous_ and so is fully built before the exchange makes it
// visible to other threads.
ScopedEventRegistry::ScopedEventRegistry() : previous_(installed.exchange(&registry_)) {}

ScopedEventRegistry::~ScopedEventRegistry() { installed.store(previous_); }

}  // namespace platform
