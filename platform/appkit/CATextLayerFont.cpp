/*
 * Stores an NSFont on a text layer together with the text style derived from it; a null font gets
 * a default style.
 */
#include "platform/appkit/CATextLayerFont.h"

#include "platform/appkit/NSStringDrawing.h"

namespace platform {

void setTextLayerFont(CATextLayer& layer, const NSFont::Ref& font) {
  layer.setFont(font, font ? textStyleOf(*font) : CGTextStyle{});
}

NSFont::Ref textLayerFont(const CATextLayer& layer) { return std::dynamic_pointer_cast<NSFont>(layer.font()); }

}  // namespace platform
