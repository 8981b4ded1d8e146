/*
 * Lets a key chord flip the two QVLog switches for a limited time. addKeyMonitor installs a local
 * and a global monitor, which both feed applyChord, and schedules their removal after
 * windowLength. `window_` numbers the current period, so a timer left from an earlier one cannot
 * close a later one. Tokens and number are changed without a lock, so calls belong on the main
 * thread, where the timer fires.
 */
#include "Sources/QVKit/QVLogKeyMonitor.h"

#include "Sources/QVKit/QVLog.h"
#include "platform/appkit/EventMonitor.h"
#include "platform/dispatch/DispatchQueue.h"

namespace QVKit {
namespace {

constexpr std::uint16_t releaseKeyCode = 35;  // P
constexpr std::uint16_t moreKeyCode = 46;     // M
constexpr platform::NSEventModifierFlags chordModifiers =
    platform::NSEventModifierFlagShift | platform::NSEventModifierFlagControl | platform::NSEventModifierFlagOption |
    platform::NSEventModifierFlagCommand;
constexpr platform::NSEventMask watchedEvents = platform::NSEventMaskFromType(platform::NSEventType::KeyDown) |
                                                platform::NSEventMaskFromType(platform::NSEventType::FlagsChanged);
constexpr auto windowLength = std::chrono::seconds(30);

void toggle(std::atomic<bool>& flag) { flag.store(!flag.load()); }

void removeMonitor(std::shared_ptr<platform::Object>& token) {
  if (!token) return;
  platform::EventMonitor::removeMonitor(token);
  token.reset();
}

}  // namespace

__QVLog& __QVLog::shared() {
  // Owned by a shared_ptr, as shared_from_this in addKeyMonitor requires, and never freed.
  static auto* instance = new std::shared_ptr<__QVLog>(make());
  return **instance;
}

std::shared_ptr<__QVLog> __QVLog::make() { return std::shared_ptr<__QVLog>(new __QVLog()); }

__QVLog::~__QVLog() {
  removeMonitor(localMonitor_);
  removeMonitor(globalMonitor_);
}

void __QVLog::applyChord(const platform::NSEvent& event) {
  // All four modifiers have to be held; further bits such as caps lock do not matter.
  if ((event.modifierFlags & chordModifiers) != chordModifiers) return;
  if (event.keyCode == releaseKeyCode) toggle(QV_LOG_RELEASE);
  if (event.keyCode == moreKeyCode) toggle(QV_LOG_MORE);
}

void __QVLog::addKeyMonitor() {
  if (!localMonitor_) {
    localMonitor_ = platform::EventMonitor::addLocalMonitorForEvents(watchedEvents, [](const platform::NSEvent& event) {
      applyChord(event);
      // Handing the event back lets the application still receive the key.
      return std::optional<platform::NSEvent>(event);
    });
  }
  // A global monitor sees only events bound for other applications, hence the local one above for
  // this application's own.
  if (!globalMonitor_)
    globalMonitor_ = platform::EventMonitor::addGlobalMonitorForEvents(watchedEvents, &__QVLog::applyChord);
  // A second call while the monitors are in place does not extend the period: calls at 0 s and 20
  // s carry the same number, the first timer closes at 30 s, and the one at 50 s finds `window_`
  // moved on.
  platform::DispatchQueue::main()->asyncAfter(
      windowLength, [self = shared_from_this(), window = window_] { self->removeKeyMonitor(window); });
}

void __QVLog::removeKeyMonitor(std::uint64_t window) {
  if (window != window_) return;  // that window has closed already
  ++window_;
  removeMonitor(localMonitor_);
  removeMonitor(globalMonitor_);
}

}  // namespace QVKit
