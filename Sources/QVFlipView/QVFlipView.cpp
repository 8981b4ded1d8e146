/*
 * Keeps the view's tag in a field that callers can change.
 */
#include "Sources/QVFlipView/QVFlipView.h"

namespace QVFlipView {

platform::NSInteger QVFlipView::tag() const { return tag_; }

void QVFlipView::setTag(platform::NSInteger tag) { tag_ = tag; }

}  // namespace QVFlipView
