#include "platform/appkit/NSTextFieldCell.h"

#include "platform/appkit/NSTextField.h"

namespace platform {

namespace {
constexpr CGFloat textInset = 2;
}

CGRect NSTextFieldCell::drawingRectForBounds(CGRect bounds) const {
  auto field = controlView();
  bool framed = field && (field->isBordered() || field->isBezeled());
  CGRect inset = CGRectInset(bounds, textInset, framed ? textInset : 0);
  return CGRectIsNull(inset) ? CGRectMake(bounds.origin.x, bounds.origin.y, 0, 0) : inset;
}

CGSize NSTextFieldCell::cellSizeForBounds(CGRect bounds) const {
  auto field = controlView();
  return field ? field->sizeThatFits(bounds.size) : CGSizeZero;
}

void NSTextFieldCell::editWithFrame(CGRect frame, NSView& /*view*/, const NSEvent* /*event*/) { editingFrame_ = frame; }

void NSTextFieldCell::selectWithFrame(CGRect frame, NSView& /*view*/, long /*start*/, long /*length*/) {
  editingFrame_ = frame;
}

NSCellHitResult NSTextFieldCell::hitTestForEvent(const NSEvent& event, CGRect frame, NSView& view) const {
  CGPoint local = view.convertPointFromView(event.locationInWindow, nullptr);
  if (!NSMouseInRect(local, frame, view.isFlipped())) return NSCellHitNone;
  auto field = controlView();
  return field && field->isEditable() ? NSCellHitContentArea | NSCellHitEditableTextArea : NSCellHitContentArea;
}

}  // namespace platform
