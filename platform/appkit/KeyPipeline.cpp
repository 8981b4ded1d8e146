/*
 * Carries one key-down from stage to stage and returns at the first that takes it. The order
 * matters: a key swallowed by a tap never reaches the hot keys, and a hot key never reaches the
 * monitors or the window. Whether the responder chain took the key is found by hanging a temporary
 * responder on its end.
 */
#include "platform/appkit/KeyPipeline.h"

#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSBeep.h"
#include "platform/carbon/CarbonEvents.h"
#include "platform/coregraphics/CGEventTap.h"

namespace platform::KeyPipeline {
namespace {

// Events the session creates (CGEventCreate) are at the pointer that the driver moves.
[[maybe_unused]] const bool pointerLocationNamed = (CGSetPointerLocationProvider(&NSEvent::mouseLocation), true);

// Other flags, such as caps lock, are dropped and so play no part in matching a hot key.
std::uint32_t carbonModifiersOf(NSEventModifierFlags flags) {
  std::uint32_t modifiers = 0;
  if (flags & NSEventModifierFlagCommand) modifiers |= cmdKey;
  if (flags & NSEventModifierFlagShift) modifiers |= shiftKey;
  if (flags & NSEventModifierFlagOption) modifiers |= optionKey;
  if (flags & NSEventModifierFlagControl) modifiers |= controlKey;
  return modifiers;
}

// The end of the responder chain while a key-down travels it: what arrives here nobody took.
class ChainEnd final : public NSResponder {
 public:
  void keyDown(const NSEvent&) override { reached = true; }
  bool reached = false;
};

// The taps get an event built from the key code and flags, and only its survival counts here; the
// key goes on as the original event. If no event can be created, the key passes.
bool passesTheTaps(const NSEvent& event) {
  auto tapped = CGEventCreateKeyboardEvent(nullptr, event.keyCode, true);
  if (!tapped) return true;
  CGEventSetFlags(tapped, event.modifierFlags);
  return EventTaps::filter(tapped) != nullptr;
}

bool takenByTheChain(const NSEvent& event, NSWindow& window) {
  NSResponder::Ref last = window.firstResponder();
  while (last && last->nextResponder()) last = last->nextResponder();
  auto end = std::make_shared<ChainEnd>();
  if (last) last->setNextResponder(end);
  window.sendEvent(event);
  // The loop above stopped where there was no next responder, so null restores the chain as it
  // was.
  if (last) last->setNextResponder(nullptr);
  return !end->reached;
}

}  // namespace

void deliverKeyDown(const NSEvent& event, const NSWindow::Ref& keyWindow) {
  if (!passesTheTaps(event)) return;
  if (HotKeyService::press(event.keyCode, carbonModifiersOf(event.modifierFlags))) return;
  if (!keyWindow) {
    EventMonitor::dispatchGlobal(event);
    return;
  }
  auto passed = EventMonitor::dispatchLocal(event);
  // What the local monitors hand back is sent on, not the original event. If they hand back
  // nothing, the key ends here without a beep.
  if (passed && !takenByTheChain(*passed, *keyWindow)) NSBeep();
}

}  // namespace platform::KeyPipeline
