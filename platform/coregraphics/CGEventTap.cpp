/*
 * Keeps one process-wide list of event taps and runs events through those that are serving.
 * Creating a tap enters it in the list, and adding its run-loop source raises a count; a tap
 * serves while it is enabled and that count is above zero. The filter takes a snapshot of the
 * serving taps under the shared mutex, then calls them with the mutex released. The list and the
 * sources hold weak references, so a tap lasts only as long as its callers keep it.
 */
#include "platform/coregraphics/CGEventTap.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <mutex>
#include <vector>

#include "platform/foundation/PrivacyFacts.h"

namespace platform {

class CFMachPort {
 public:
  CGEventTapCallBack callback;
  void* userInfo;
  CGEventMask mask;
  bool listenOnly;
  bool enabled = true;
  // Additions less removals, whatever the run loop or mode; a source added twice must be removed
  // twice.
  int runLoopMemberships = 0;
};

class CFRunLoopSource {
 public:
  std::weak_ptr<CFMachPort> port;
};

struct CFRunLoop {};

namespace {

constexpr auto systemTimeout = std::chrono::seconds(1);

struct Taps {
  std::mutex mutex;
  std::list<std::weak_ptr<CFMachPort>> ordered;  // the order in which filter runs them
};

Taps& taps() {
  static Taps instance;
  return instance;
}

std::vector<CFMachPortRef> servingTaps() {
  auto& all = taps();
  std::lock_guard lock(all.mutex);
  std::vector<CFMachPortRef> serving;
  all.ordered.remove_if([](const std::weak_ptr<CFMachPort>& tap) { return tap.expired(); });
  // The strong references collected here keep each tap alive while filter runs, even if its owner
  // lets go meanwhile.
  for (const auto& weak : all.ordered)
    if (auto tap = weak.lock(); tap && tap->enabled && tap->runLoopMemberships > 0) serving.push_back(tap);
  return serving;
}

void tellTimedOut(const CFMachPortRef& tap) {
  {
    // The lock must end before the callback runs: a callback that enables its tap again takes this
    // same non-recursive mutex.
    std::lock_guard lock(taps().mutex);
    tap->enabled = false;
  }
  auto notice = std::make_shared<CGEvent>(kCGEventTapDisabledByTimeout);
  tap->callback(nullptr, kCGEventTapDisabledByTimeout, notice, tap->userInfo);
}

}  // namespace

CFMachPortRef CGEventTapCreate(CGEventTapLocation, CGEventTapPlacement place, CGEventTapOptions options,
                               CGEventMask eventsOfInterest, CGEventTapCallBack callback, void* userInfo) {
  if (!callback || !isPrivacyServiceGranted(kTCCServiceAccessibility)) return nullptr;
  auto tap = std::make_shared<CFMachPort>(
      CFMachPort{callback, userInfo, eventsOfInterest, options == kCGEventTapOptionListenOnly});
  auto& all = taps();
  std::lock_guard lock(all.mutex);
  // Creating A at the head, B at the head and C at the tail gives the order B, A, C.
  if (place == kCGHeadInsertEventTap) all.ordered.push_front(tap);
  else all.ordered.push_back(tap);
  return tap;
}

void CGEventTapEnable(const CFMachPortRef& tap, bool enable) {
  if (!tap) return;
  std::lock_guard lock(taps().mutex);
  tap->enabled = enable;
}

bool CGEventTapIsEnabled(const CFMachPortRef& tap) {
  if (!tap) return false;
  std::lock_guard lock(taps().mutex);
  return tap->enabled;
}

CFRunLoopSourceRef CFMachPortCreateRunLoopSource(CFAllocatorRef, const CFMachPortRef& port, long) {
  if (!port) return nullptr;
  auto source = std::make_shared<CFRunLoopSource>();
  source->port = port;
  return source;
}

CFRunLoopRef CFRunLoopGetCurrent() {
  thread_local CFRunLoop runLoop;
  return &runLoop;
}

void CFRunLoopAddSource(CFRunLoopRef runLoop, const CFRunLoopSourceRef& source, const CFRunLoopMode&) {
  if (!runLoop || !source) return;
  std::lock_guard lock(taps().mutex);
  if (auto port = source->port.lock()) ++port->runLoopMemberships;
}

void CFRunLoopRemoveSource(CFRunLoopRef runLoop, const CFRunLoopSourceRef& source, const CFRunLoopMode&) {
  if (!runLoop || !source) return;
  std::lock_guard lock(taps().mutex);
  // An extra removal stops at zero; a negative count would make the next addition fall short of
  // serving.
  if (auto port = source->port.lock(); port && port->runLoopMemberships > 0) --port->runLoopMemberships;
}

namespace EventTaps {

CGEventRef filter(CGEventRef event) {
  for (const auto& tap : servingTaps()) {
    if (!event) break;
    // Tested against the current event, since an earlier tap may have replaced it with one of
    // another type.
    if (!(tap->mask & CGEventMaskBit(event->type()))) continue;
    const auto started = std::chrono::steady_clock::now();
    CGEventRef passed = tap->callback(nullptr, event->type(), event, tap->userInfo);
    if (std::chrono::steady_clock::now() - started > systemTimeout) tellTimedOut(tap);
    // A listen-only tap's answer is dropped, so returning none from it does not swallow the event.
    if (!tap->listenOnly) event = passed;
  }
  return event;
}

std::vector<CFMachPortRef> serving() { return servingTaps(); }

void timeOut(const CFMachPortRef& tap) {
  if (tap) tellTimedOut(tap);
}

}  // namespace EventTaps

}  // namespace platform
