#pragma once
// The road of a key-down through the simulated Mac's session, as the UI driver presses keys:
// (1) the enabled event taps, newest first, each passing or swallowing it; (2) the hot-key service,
// which takes a registered combination and sends its hot-key event to the handlers (on the main
// thread, where the driver runs); (3) the application's local event monitors when it is active (it
// has a key window), else its global monitors, and there the road ends; (4) the key window's first
// responder and the responder chain; (5) a key that nothing in the chain took beeps (NSBeep).

#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSWindow.h"

namespace platform::KeyPipeline {

void deliverKeyDown(const NSEvent& event, const NSWindow::Ref& keyWindow);

}  // namespace platform::KeyPipeline
