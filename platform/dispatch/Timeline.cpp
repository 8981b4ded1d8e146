#include "platform/dispatch/Timeline.h"

namespace platform {

namespace {

template <class Entry>
TimePoint deadlineOf(const Entry& entry) {
  return entry.first.first;
}

}  // namespace

void Timeline::add(TimePoint deadline, Action action) {
  std::lock_guard lock(mutex_);
  if (!closed_) pending_.emplace(std::pair{deadline, nextSequence_++}, std::move(action));
}

std::optional<TimePoint> Timeline::nextDeadline() const {
  std::lock_guard lock(mutex_);
  if (pending_.empty() || deadlineOf(*pending_.begin()) == TimePoint::never()) return std::nullopt;
  return deadlineOf(*pending_.begin());
}

std::vector<Timeline::Action> Timeline::takeDue(TimePoint now) {
  std::vector<Action> due;
  std::lock_guard lock(mutex_);
  // "Never" stays never, even for a clock that has run to its end: a timer there stops instead of spinning.
  const auto isDue = [now](const auto& entry) {
    return deadlineOf(entry) <= now && deadlineOf(entry) != TimePoint::never();
  };
  while (!pending_.empty() && isDue(*pending_.begin())) {
    due.push_back(std::move(pending_.extract(pending_.begin()).mapped()));
  }
  return due;
}

void Timeline::close() {
  decltype(pending_) dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
  }
  // `dropped` dies here, outside the lock: the blocks' captures may reach back into dispatch.
}

}  // namespace platform
