/*
 * Builds an ordinary window and then hides what it would draw itself, so that only its content
 * shows.
 */
#include "Sources/NSWindow/WindowHelpers.h"

namespace NSWindow {

platform::NSWindow::Ref clearBackground(platform::CGRect contentRect, platform::NSWindowStyleMask styleMask) {
  auto window = platform::NSWindow::make(contentRect, styleMask, platform::NSBackingStoreType::Buffered, true);
  window->setTitlebarAppearsTransparent(true);
  window->setTitleVisibility(platform::NSWindowTitleVisibility::Hidden);
  // A window has only the buttons its style mask calls for, hence the check on each.
  for (auto which : {platform::NSWindowButton::Miniaturize, platform::NSWindowButton::Close, platform::NSWindowButton::Zoom})
    if (auto button = window->standardWindowButton(which)) button->setHidden(true);
  window->setBackgroundColor(platform::NSColor::clearColor());
  window->setOpaque(false);
  window->setMovableByWindowBackground(true);
  return window;
}

}  // namespace NSWindow
