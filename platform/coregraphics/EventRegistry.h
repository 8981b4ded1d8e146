#pragma once
// Where posted events go on the simulated Mac: there is no window server, so the
// registry keeps every posted event, in order, for whoever inspects the event
// stream (tests, the demo driver). Tests install a private registry for their
// scope with ScopedEventRegistry.

#include <mutex>
#include <vector>

#include "platform/coregraphics/CGEvent.h"

namespace platform {

struct PostedEvent {
  CGEventTapLocation tap;
  CGEvent event;
};

class EventRegistry {
 public:
  // The installed registry, or the process's own when none is installed.
  static EventRegistry& current();

  void post(CGEventTapLocation tap, const CGEvent& event);
  std::vector<PostedEvent> posted() const;
  void clear();

  // Makes every event creation fail (answer no event), as when the window server
  // refuses; for testing the callers' failure paths.
  void setFailsEventCreation(bool fails);
  bool failsEventCreation() const;

 private:
  mutable std::mutex mutex_;
  std::vector<PostedEvent> posted_;
  bool failsEventCreation_ = false;
};

// Installs a fresh registry for the scope and puts the previous one back.
class ScopedEventRegistry {
 public:
  ScopedEventRegistry();
  ~ScopedEventRegistry();
  ScopedEventRegistry(const ScopedEventRegistry&) = delete;
  ScopedEventRegistry& operator=(const ScopedEventRegistry&) = delete;

  EventRegistry& registry() { return registry_; }
  std::vector<PostedEvent> posted() const { return registry_.posted(); }

 private:
  EventRegistry registry_;
  EventRegistry* previous_;
};

}  // namespace platform
