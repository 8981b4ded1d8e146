// The tip button with its tip shown over a window, plain and as a toggle in its on state.
#include "Sources/QVTipButton/QVTipButton.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using platform::CGRectMake;

platform::NSImage::Ref dot() { return dotImage(18, platform::NSColor::systemGrayColor()); }

// The pointer rests over the button, so the tip shows above it.
Subject tipShown(bool toggle) {
  auto window = platform::NSWindow::make(CGRectMake(100, 100, 260, 110), platform::NSWindowStyleMaskBorderless);
  window->makeKeyAndOrderFront(nullptr);
  auto button = toggle ? QVTipButton::QVTipButton::make(dot(), "Turn sound on", dot(), "Turn sound off")
                       : QVTipButton::QVTipButton::make(dot(), "Refresh the battery readings");
  button->setImagePosition(platform::NSCellImagePosition::ImageOnly);  // the plain look draws no image otherwise
  button->setFrame(CGRectMake(30, 20, 24, 24));
  window->contentView()->addSubview(button);
  if (toggle) button->setState(platform::NSControlStateValueOn);
  platform::NSEvent::setMouseLocation({100 + 30 + 12, 100 + 20 + 12});
  button->mouseEntered(platform::NSEvent{});
  return window;
}

Registration tipEntry({
    "tip-button",
    "A tip button with the pointer over it: its tip in a small window above it; plain, and a toggle in its on "
    "state showing its second tip.",
    {{"plain", [] { return tipShown(false); }}, {"toggle", [] { return tipShown(true); }}},
});

}  // namespace

}  // namespace gallery
