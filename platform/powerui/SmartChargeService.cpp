/*
 * Keeps one charging state, the behaviours set for selectors and a log of calls, all behind one
 * mutex. A client's call first goes to record, which logs it and returns any special behaviour;
 * only a normal call goes on to update. The controlling side sets state and behaviours, and can
 * block in waitForCalls until record has counted enough calls.
 */
#include "platform/powerui/SmartChargeService.h"

#include <cstddef>

namespace platform::powerui {

namespace {

constexpr std::size_t callLogLength = 1024;

}  // namespace

SmartChargeService& SmartChargeService::shared() {
  static SmartChargeService* const service = new SmartChargeService;
  return *service;
}

void SmartChargeService::reset() {
  std::lock_guard lock(mutex_);
  state_ = SmartChargeState{};
  behaviours_.clear();
  calls_.clear();
  counts_.clear();
}

SmartChargeState SmartChargeService::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void SmartChargeService::setState(const SmartChargeState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void SmartChargeService::setBehaviour(const std::string& selector, const SelectorBehaviour& behaviour) {
  std::lock_guard lock(mutex_);
  behaviours_[selector] = behaviour;
}

std::vector<SmartChargeCall> SmartChargeService::calls() const {
  std::lock_guard lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

bool SmartChargeService::waitForCalls(const std::string& selector, std::size_t count,
                                      std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Counts from the last reset, not from the start of the wait, so calls already made can satisfy
  // it at once.
  return called_.wait_for(lock, timeout, [&] {
    auto found = counts_.find(selector);
    return found != counts_.end() && found->second >= count;
  });
}

bool SmartChargeService::isMissing(const std::string& selector) const {
  std::lock_guard lock(mutex_);
  auto found = behaviours_.find(selector);
  return found != behaviours_.end() && found->second.kind == SelectorBehaviour::Kind::missing;
}

std::optional<SelectorBehaviour> SmartChargeService::record(const std::string& selector, const std::string& argument) {
  std::optional<SelectorBehaviour> special;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({selector, argument});
    // Only the log is trimmed: after 1025 calls it holds 1024, while the counts that waitForCalls
    // reads still include the first.
    if (calls_.size() > callLogLength) calls_.pop_front();
    ++counts_[selector];
    auto found = behaviours_.find(selector);
    if (found != behaviours_.end() && found->second.kind != SelectorBehaviour::Kind::normal) special = found->second;
  }
  called_.notify_all();
  return special;
}

}  // namespace platform::powerui
