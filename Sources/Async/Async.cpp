/*
 * Hands closures to the main or a global dispatch queue, at once or after a delay, and builds
 * repeating or one-shot timers that go through a WeakTimerTarget. The debounced and once-per-burst
 * actions share one scheme: the returned closure owns a counter, a call raises it, and a delayed
 * block compares the value it captured with the present one to learn whether a later call came in.
 */
#include "Sources/Async/Async.h"

#include <cstdint>

#include "Sources/Async/WeakTimerTarget.h"

namespace Async {

namespace {

// On the heap and shared, so that copies of a returned closure and its pending blocks all see one
// count.
std::shared_ptr<std::int64_t> newCounter() { return std::make_shared<std::int64_t>(0); }

}  // namespace

std::shared_ptr<platform::DispatchWorkItem> after(double seconds, Block block) {
  auto item = std::make_shared<platform::DispatchWorkItem>(std::move(block));
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(seconds), item);
  return item;
}

std::shared_ptr<platform::DispatchQueue> main(Block block) {
  auto queue = platform::DispatchQueue::main();
  queue->async(std::move(block));
  return queue;
}

std::shared_ptr<platform::DispatchQueue> global(QoS qos, Block block) {
  auto queue = platform::DispatchQueue::global(qos);
  queue->async(std::move(block));
  return queue;
}

void global(QoS qos, Block block, Block completion) {
  platform::DispatchQueue::global(qos)->async([block = std::move(block), completion = std::move(completion)] {
    // An empty block is skipped, and the completion is still queued after it.
    if (block) block();
    platform::DispatchQueue::main()->async(completion);
  });
}

std::shared_ptr<platform::Timer> timer(double interval, std::weak_ptr<void> owner, platform::Value userInfo,
                                       bool repeats, std::function<void(platform::Timer&)> handler) {
  auto target = WeakTimerTarget::make();
  target->handler = std::move(handler);
  target->target = std::move(owner);
  auto made = platform::Timer::make(
      interval, target,
      [](platform::Object& receiver, platform::Timer& firing) { static_cast<WeakTimerTarget&>(receiver).fire(firing); },
      std::move(userInfo), repeats);
  // Possible only now, since the timer is made from the target; didWake() needs it to move the
  // fire date.
  target->timer = made;
  return made;
}

Block debounceAction(double interval, Block action) {
  auto counter = newCounter();
  return [interval, action = std::move(action), counter] {
    std::int64_t call = ++*counter;
    // With an interval of 0.5 and calls at 0 s and 0.2 s, the block due at 0.5 s holds 1, finds 2
    // and returns; the one due at 0.7 s holds 2 and runs the action.
    platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(interval), [action, counter, call] {
      if (*counter != call) return;
      *counter = 0;  // before the action, so that a call made by the action itself counts
      action();
    });
  };
}

Block onceAction(double interval, Block action) {
  auto counter = newCounter();
  return [interval, action = std::move(action), counter] {
    std::int64_t call = ++*counter;  // counted first, so that a call made by the action is ignored
    if (call == 1) action();
    platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(interval), [counter, call] {
      // Calls at 0 s and 0.3 s with an interval of 0.5: the check at 0.5 s finds 2 against its 1,
      // and the one at 0.8 s matches and opens the next burst.
      if (*counter == call) *counter = 0;
    });
  };
}

}  // namespace Async
