#pragma once
// A plain window-coloured area holding one view in its centre, so that controls without a
// background of their own show on the page.

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSView.h"

namespace gallery {

platform::NSView::Ref backdrop(const platform::NSView::Ref& content, platform::CGSize size);
// A small picture to put on buttons: a filled circle in the colour.
platform::NSImage::Ref dotImage(platform::CGFloat diameter, const platform::NSColor::Ref& color);

}  // namespace gallery
