#pragma once
// Internal to platform/dispatch: actions waiting for their deadlines, in deadline order and, for the
// same deadline, in the order added. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dispatch/TimePoint.h"

namespace platform {

class Timeline {
 public:
  using Action = std::function<void()>;

  // Dropped once the timeline is closed.
  void add(TimePoint deadline, Action action);
  // None when nothing will ever be due.
  std::optional<TimePoint> nextDeadline() const;
  // Removes and returns every action due at `now`, in order. An action at TimePoint::never() is never due.
  std::vector<Action> takeDue(TimePoint now);
  // Drops what is pending and refuses more.
  void close();

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<TimePoint, std::uint64_t>, Action> pending_;
  std::uint64_t nextSequence_ = 0;
  bool closed_ = false;
};

}  // namespace platform
