#pragma once
// CABasicAnimation: one numeric key path of a layer moved to a value over a duration, timed by the
// platform Clock. Only "transform.translation.x" moves anything here (the snapshot draws a layer
// shifted by it); other key paths are kept and timed alike.
//
// An animation added to a layer begins at once. Without a from-value it starts from the layer's
// presentation value at that moment, and it runs linearly. At its end (begin + duration) it is
// finished: it leaves the layer when removed on completion, and otherwise stays, holding its
// to-value while its fill mode fills forwards. The delegate (held weakly) hears
// animationDidStop(finished: true) on the main queue at the end, or (finished: false) on the main
// queue's next turn after the animation left the layer unfinished; never twice.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/dispatch/TimePoint.h"

namespace platform {

class CABasicAnimation;

inline const std::string kCAFillModeRemoved = "removed";
inline const std::string kCAFillModeForwards = "forwards";
inline const std::string kCAFillModeBackwards = "backwards";
inline const std::string kCAFillModeBoth = "both";
inline const std::string kCAMediaTimingFunctionLinear = "linear";
inline const std::string kCAMediaTimingFunctionDefault = "default";

class CAAnimationDelegate {
 public:
  virtual ~CAAnimationDelegate() = default;
  virtual void animationDidStop(CABasicAnimation& /*animation*/, bool /*finished*/) {}
};

class CABasicAnimation {
 public:
  using Ref = std::shared_ptr<CABasicAnimation>;
  static Ref animationWithKeyPath(std::string keyPath);

  const std::string& keyPath() const { return keyPath_; }
  std::optional<CGFloat> fromValue;
  std::optional<CGFloat> toValue;
  // Seconds.
  double duration = 0.25;
  bool isRemovedOnCompletion = true;
  std::string fillMode = kCAFillModeRemoved;
  std::string timingFunction = kCAMediaTimingFunctionDefault;
  std::weak_ptr<CAAnimationDelegate> delegate;

  // Set by the layer that runs it.
  std::optional<TimePoint> beginTime() const { return beginTime_; }
  bool hasStopped() const { return stopped_; }
  // The value at the moment (begin, begin + duration clamped); none after the end unless it fills
  // forwards.
  std::optional<CGFloat> valueAt(TimePoint now) const;
  bool isFinishedAt(TimePoint now) const;

  explicit CABasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
  virtual ~CABasicAnimation() = default;

 private:
  friend class CALayer;
  std::string keyPath_;
  std::optional<TimePoint> beginTime_;
  CGFloat startValue_ = 0;
  bool stopped_ = false;
  // Counts the times it was added: the end of an earlier run is not the end of the current one.
  std::uint64_t runs_ = 0;
};

}  // namespace platform
