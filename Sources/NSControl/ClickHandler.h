#pragma once
// Every control can report its action to a closure instead of a target and selector, and can be
// made transparent to the mouse. Both are kept on the control as associated values. The first use
// of any function here installs, for every control of the process, the action `controlClicked`
// (which runs the closure) and the hit-test rule (a control that ignores mouse events is passed
// over); install() does it explicitly.

#include <functional>

#include "platform/appkit/NSControl.h"

namespace NSControl {

using ClickedHandler = std::function<void(platform::NSControl& control)>;

void install();
platform::SEL controlClickedSelector();

// Stores the handler (none removes it) and makes the control its own target with the action
// `controlClicked`, also when the handler is none: whatever target and action it had are gone.
void setClickedHandler(platform::NSControl& control, ClickedHandler handler);
// None when no handler is set.
ClickedHandler clickedHandler(platform::NSControl& control);
// Runs the handler with the control; without one, nothing.
void controlClicked(platform::NSControl& control);

// False unless a Boolean true was stored.
bool ignoresMouseEvents(platform::NSControl& control);
void setIgnoresMouseEvents(platform::NSControl& control, bool ignores);

}  // namespace NSControl
