// CALayer's animations: kept by key, timed by the platform Clock, reported on the main queue.
#include <algorithm>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/CALayer.h"

namespace platform {

namespace {

// Keeps a layer's animations as key and animation pairs in the order they were added, and works
// out the translation they present at the current time. Adding one queues its completion on the
// main queue. Completion and removal share the animation's stopped_ flag: whichever comes first
// sets it, and the other then reports nothing.
inline const std::string translationX = "transform.translation.x";

void reportStop(const CABasicAnimation::Ref& animation, bool finished) {
  if (auto delegate = animation->delegate.lock()) delegate->animationDidStop(*animation, finished);
}

// An animation that leaves unfinished is reported on the main queue's next turn.
void stopUnfinished(const CABasicAnimation::Ref& animation, bool& stopped) {
  if (stopped) return;
  // Set at once, not in the queued block, so a completion that runs before that block finds the
  // flag and stays silent.
  stopped = true;
  DispatchQueue::main()->async([animation] { reportStop(animation, false); });
}

}  // namespace

void CALayer::addAnimation(const CABasicAnimation::Ref& animation, const std::string& key) {
  if (!animation) return;
  // Must precede the resets below: re-adding the same animation under its key sets stopped_ here,
  // which would otherwise end the new run.
  removeAnimationForKey(key);
  animation->startValue_ = presentationTranslationX();
  animation->beginTime_ = Clock::shared()->now();
  animation->stopped_ = false;
  // Tells runs of one animation apart. Removed and added again, it has stopped_ false but runs_ 2,
  // so the first run's timer, holding 1, does nothing.
  const std::uint64_t run = ++animation->runs_;
  animations_.emplace_back(key, animation);
  // Weak, so a pending timer does not keep the layer alive; the delegate is still told if the
  // layer has gone.
  std::weak_ptr<CALayer> layer = weak_from_this();
  DispatchQueue::main()->asyncAfter(durationFromSeconds(animation->duration), [layer, animation, run] {
    if (animation->stopped_ || animation->runs_ != run) return;
    animation->stopped_ = true;
    if (auto owner = layer.lock(); owner && animation->isRemovedOnCompletion)
      std::erase_if(owner->animations_, [&](const auto& entry) { return entry.second == animation; });
    reportStop(animation, true);
  });
}

CABasicAnimation::Ref CALayer::animationForKey(const std::string& key) const {
  for (const auto& [name, animation] : animations_)
    if (name == key) return animation;
  return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& entry : animations_) keys.push_back(entry.first);
  return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
  auto leaving = std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
  if (leaving == animations_.end()) return;
  // Copied first, because erasing invalidates the iterator and may drop the list's reference.
  auto animation = leaving->second;
  animations_.erase(leaving);
  stopUnfinished(animation, animation->stopped_);
}

void CALayer::removeAllAnimations() {
  auto leaving = std::move(animations_);
  animations_.clear();
  for (const auto& entry : leaving) stopUnfinished(entry.second, entry.second->stopped_);
}

CGFloat CALayer::presentationTranslationX() const {
  CGFloat value = 0;
  TimePoint now = Clock::shared()->now();
  // Values are not summed, the latest added wins: 10 followed by 25 presents 25.
  for (const auto& entry : animations_)
    if (entry.second->keyPath() == translationX)
      if (auto presented = entry.second->valueAt(now)) value = *presented;
  return value;
}

}  // namespace platform
