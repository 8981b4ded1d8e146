/*
 * Relays timer firings to a handler while the owner lives, and after the Mac wakes puts the next
 * firing a full interval ahead. Registration happens in make() and not in the constructor, because
 * the observer needs a weak pointer to an object that a shared pointer already owns. The
 * destructor takes the observer away again.
 */
#include "Sources/Async/WeakTimerTarget.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"

namespace Async {

std::shared_ptr<WeakTimerTarget> WeakTimerTarget::make() {
  std::shared_ptr<WeakTimerTarget> made(new WeakTimerTarget());
  std::weak_ptr<WeakTimerTarget> weak = made;
  // The closure holds the target weakly; a strong hold would keep it alive through its own
  // observer, and the destructor that removes the observer would not run.
  made->observer_ = platform::NotificationCenter::workspaceCenter().addObserver(
      platform::NSWorkspaceDidWakeNotification, platform::Value(), [weak](const platform::Notification&) {
        if (auto target = weak.lock()) target->didWake();
      });
  return made;
}

WeakTimerTarget::~WeakTimerTarget() {
  if (observer_) platform::NotificationCenter::workspaceCenter().removeObserver(*observer_);
  platform::PrintLine("timer deinit");
}

void WeakTimerTarget::didWake() {
  std::weak_ptr<WeakTimerTarget> weak = std::static_pointer_cast<WeakTimerTarget>(shared_from_this());
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(wakeDelay), [weak] {
    // Looked up again after the delay, since the target may be gone or fire() may have dropped the
    // timer meanwhile.
    auto target = weak.lock();
    if (!target || !target->timer) return;
    auto& timer = *target->timer;
    timer.setFireDate(platform::Clock::shared()->now() + platform::durationFromSeconds(timer.timeInterval()));
  });
}

void WeakTimerTarget::fire(platform::Timer& firing) {
  if (target.expired()) {
    firing.invalidate();
    timer.reset();
    return;
  }
  if (handler) handler(firing);
}

}  // namespace Async
