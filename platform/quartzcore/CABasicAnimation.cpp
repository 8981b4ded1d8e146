/*
 * Computes an animation's value from its begin time, duration and end points alone, so any moment
 * can be asked for in any order.
 */
#include "platform/quartzcore/CABasicAnimation.h"

#include <algorithm>

namespace platform {

CABasicAnimation::Ref CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  return std::make_shared<CABasicAnimation>(std::move(keyPath));
}

bool CABasicAnimation::isFinishedAt(TimePoint now) const {
  return beginTime_ && now >= *beginTime_ + durationFromSeconds(duration);
}

std::optional<CGFloat> CABasicAnimation::valueAt(TimePoint now) const {
  if (!beginTime_) return std::nullopt;
  CGFloat from = fromValue.value_or(startValue_);
  CGFloat to = toValue.value_or(from);
  if (isFinishedAt(now)) {
    bool fills = fillMode == kCAFillModeForwards || fillMode == kCAFillModeBoth;
    return fills ? std::optional<CGFloat>(to) : std::nullopt;
  }
  double elapsed = secondsFromDuration(now - *beginTime_);
  // The clamp covers a moment before the begin. From 10 to 30 over 0.5 s, 0.125 s in gives
  // progress 0.25 and value 15.
  double progress = duration > 0 ? std::clamp(elapsed / duration, 0.0, 1.0) : 1.0;
  return from + (to - from) * progress;
}

}  // namespace platform
