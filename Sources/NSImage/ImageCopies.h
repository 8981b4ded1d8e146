#pragma once
// Copies of an image: tinted with a colour wherever it has coverage, and redrawn at a new size in
// pixels of the main screen's scale.

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSImage.h"

namespace NSImage {

// The colour at the image's alpha; transparent pixels stay transparent. None when it cannot be copied.
platform::NSImage::Ref render(const platform::NSImage& image, const platform::NSColor& color);
// Redrawn into a bitmap of the size times the scale, with the size as its point size. A zero side,
// a failed step, or a pixel side that is not finite, below 1 or above 32,767 gives the empty image
// of the size.
platform::NSImage::Ref resize(const platform::NSImage& image, platform::CGSize size);

}  // namespace NSImage
