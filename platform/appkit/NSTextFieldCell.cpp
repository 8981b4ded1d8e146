#include "platform/appkit/NSTextFieldCell.h"

#include "platform/appkit/NSTextField.h"
#include "platform/appkit/TextMeasurer.h"

namespace platform {

namespace {

constexpr CGFloat unlimited = 1e7;

// The text's distance from the left and right edges, and from the top and bottom ones.
CGSize textInsets(const NSTextField* field) {
  if (field && field->isBezeled()) return {3, 2};
  if (field && field->isBordered()) return {2, 2};
  return {2, 0};
}

}  // namespace

CGRect NSTextFieldCell::drawingRectForBounds(CGRect bounds) const {
  auto field = controlView();
  CGSize insets = textInsets(field.get());
  CGRect inset = CGRectInset(bounds, insets.width, insets.height);
  return CGRectIsNull(inset) ? CGRectMake(bounds.origin.x, bounds.origin.y, 0, 0) : inset;
}

CGSize NSTextFieldCell::cellSizeForBounds(CGRect bounds) const {
  auto field = controlView();
  if (!field) return CGSizeZero;
  CGSize insets = textInsets(field.get());
  unsigned options = wraps_ ? unsigned{NSStringDrawingUsesLineFragmentOrigin} : 0u;
  // What the field shows: its text as drawn, else the placeholder; nothing at all is one empty line.
  std::string shown = field->stringValue().empty() ? field->placeholderString() : field->displayedString();
  CGSize text = TextMeasurer::current().boundingSize(shown.empty() ? "X" : shown, *field->font(),
                                                     {bounds.size.width - 2 * insets.width, unlimited}, options);
  if (shown.empty()) text.width = 0;
  return {text.width + 2 * insets.width, text.height + 2 * insets.height};
}

void NSTextFieldCell::editWithFrame(CGRect frame, NSView& /*view*/, const NSEvent* /*event*/) {
  editingFrame_ = frame;
  editingCalls_.push_back({NSCellEditingCall::Kind::edit, frame});
}

void NSTextFieldCell::selectWithFrame(CGRect frame, NSView& /*view*/, long /*start*/, long /*length*/) {
  editingFrame_ = frame;
  editingCalls_.push_back({NSCellEditingCall::Kind::select, frame});
}

NSCellHitResult NSTextFieldCell::hitTestForEvent(const NSEvent& event, CGRect frame, NSView& view) const {
  CGPoint local = view.convertPointFromView(event.locationInWindow, nullptr);
  if (!NSMouseInRect(local, frame, view.isFlipped())) return NSCellHitNone;
  auto field = controlView();
  return field && field->isEditable() ? NSCellHitContentArea | NSCellHitEditableTextArea : NSCellHitContentArea;
}

}  // namespace platform
