#pragma once
// One registration of the manager: its id, its action and, when the system's hot-key service serves
// it, the service's reference (released with it). Private to the module.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/carbon/CarbonEvents.h"

namespace QVShortcutView {

class QVHotKey {
 public:
  using Action = std::function<void()>;

  explicit QVHotKey(std::uint32_t carbonID) : carbonID_(carbonID) {}
  ~QVHotKey();
  QVHotKey(const QVHotKey&) = delete;
  QVHotKey& operator=(const QVHotKey&) = delete;

  std::uint32_t carbonID() const { return carbonID_; }
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }
  platform::EventHotKeyRef hotKeyRef() const { return hotKeyRef_; }
  platform::EventHotKeyRef* hotKeyRefSlot() { return &hotKeyRef_; }

  // The next id of the process (the first is 1); none once all 4,294,967,295 have been handed out,
  // as no id may serve twice.
  static std::optional<std::uint32_t> nextID();
  // Tests: the last id handed out.
  static void setLastIDForTesting(std::uint32_t id);

 private:
  std::uint32_t carbonID_;
  Action action_;
  platform::EventHotKeyRef hotKeyRef_ = nullptr;
};

}  // namespace QVShortcutView
