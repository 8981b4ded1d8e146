/*
 * Turns the layer's text settings into one drawText call over its bounds, and draws nothing when
 * the text or its colour is missing.
 */
#include "platform/quartzcore/CATextLayer.h"

namespace platform {

void CATextLayer::drawInContext(CGContext& context) const {
  if (!string_ || string_->empty() || !foregroundColor_) return;
  CGTextStyle style = face_;
  style.pointSize = fontSize_;
  CGTextOptions options;
  options.wraps = wrapped_;
  options.truncatesHead = !wrapped_ && truncationMode_ == kCATruncationStart;
  options.truncatesMiddle = !wrapped_ && truncationMode_ == kCATruncationMiddle;
  // Tail truncation also applies to wrapped text, unlike the two above.
  options.truncatesTail = truncationMode_ == kCATruncationEnd;
  context.drawText(*string_, style, *foregroundColor_, bounds(), options);
}

}  // namespace platform
