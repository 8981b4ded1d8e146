#pragma once
// What stands behind PowerUI's smart-charge client inside the plug-in: the one state of the system's
// smart charging, the selectors' behaviours and the call log. Safe from any thread.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/powerui/PowerUIControl.h"

namespace platform::powerui {

class SmartChargeService final : public Control {
 public:
  static SmartChargeService& shared();

  void reset() override;
  SmartChargeState state() const override;
  void setState(const SmartChargeState& state) override;
  void setBehaviour(const std::string& selector, const SelectorBehaviour& behaviour) override;
  std::vector<SmartChargeCall> calls() const override;
  bool waitForCalls(const std::string& selector, std::size_t count, std::chrono::milliseconds timeout) override;

  bool isMissing(const std::string& selector) const;
  // Logs the call and answers how it goes: none when the selector behaves normally.
  std::optional<SelectorBehaviour> record(const std::string& selector, const std::string& argument = {});
  // Changes the state under the lock and answers what `change` returns.
  template <class Change>
  auto update(Change change) {
    std::lock_guard lock(mutex_);
    return change(state_);
  }

 private:
  SmartChargeService() = default;

  mutable std::mutex mutex_;
  std::condition_variable called_;
  SmartChargeState state_;
  std::map<std::string, SelectorBehaviour> behaviours_;
  // The latest calls only: a helper calls for months, and the log must not grow with it.
  std::deque<SmartChargeCall> calls_;
  std::map<std::string, std::size_t> counts_;  // every call since the reset, by selector
};

}  // namespace platform::powerui
