#pragma once
// Closures on any responder for appearance changes: one for the system-wide setting (the
// distributed "AppleInterfaceThemeChangedNotification"), one for the application's effective
// appearance (key-value observation of the shared application's "effectiveAppearance"). Each is
// called with the responder and whether the new look is dark, only on the next change. Each kind
// has one observer per responder, attached to it and gone with it or when its closure is cleared.

#include <functional>

#include "platform/appkit/NSResponder.h"

namespace NSResponder {

using ThemeChangedHandler = std::function<void(platform::NSResponder& responder, bool dark)>;

ThemeChangedHandler systemThemeChangedHandler(platform::NSResponder& responder);
void setSystemThemeChangedHandler(platform::NSResponder& responder, ThemeChangedHandler handler);
ThemeChangedHandler appThemeChangedHandler(platform::NSResponder& responder);
// Needs the shared application.
void setAppThemeChangedHandler(platform::NSResponder& responder, ThemeChangedHandler handler);

}  // namespace NSResponder
