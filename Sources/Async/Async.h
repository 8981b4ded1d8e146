#pragma once
// Small scheduling services over Dispatch and run-loop timers: delayed work on the main queue, work on
// the main or a global queue, a timer that holds its owner weakly and re-arms after the Mac wakes, and
// debounced and once-per-burst actions.

#include <functional>
#include <memory>

#include "platform/corefoundation/Timer.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchWorkItem.h"
#include "platform/foundation/Value.h"

namespace Async {

using Block = std::function<void()>;
using QoS = platform::DispatchQueue::QoS;

// Runs the block on the main queue `seconds` from now; cancel the item to stop it.
std::shared_ptr<platform::DispatchWorkItem> after(double seconds, Block block);
std::shared_ptr<platform::DispatchQueue> main(Block block);
std::shared_ptr<platform::DispatchQueue> global(QoS qos, Block block);
// The block on the global queue, then `completion` on the main queue.
void global(QoS qos, Block block, Block completion);

// A timer whose firings run `handler` only while `owner` lives; the first firing after the owner has
// gone invalidates it. Made unscheduled: add it to RunLoop::main(). Two seconds after each wake its
// next firing is moved to now plus its interval.
std::shared_ptr<platform::Timer> timer(double interval, std::weak_ptr<void> owner, platform::Value userInfo,
                                       bool repeats, std::function<void(platform::Timer&)> handler);

// Trailing edge: each call restarts the wait; the action runs `interval` seconds after the last call
// of a burst. To be called on the main thread.
Block debounceAction(double interval, Block action);
// Leading edge: the first call of a burst runs the action at once; later calls are ignored until
// `interval` seconds pass without a call. To be called on the main thread.
Block onceAction(double interval, Block action);

}  // namespace Async
