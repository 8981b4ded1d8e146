#pragma once
// A text layer's font as AppKit sets and reads it: the NSFont itself, drawn in its face.

#include "platform/appkit/NSFont.h"
#include "platform/quartzcore/CATextLayer.h"

namespace platform {

void setTextLayerFont(CATextLayer& layer, const NSFont::Ref& font);
// None when the layer's font is not an NSFont.
NSFont::Ref textLayerFont(const CATextLayer& layer);

}  // namespace platform
