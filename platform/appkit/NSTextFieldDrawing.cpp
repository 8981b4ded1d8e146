// NSTextField's and NSImageView's plain look (rules in Snapshot.h).
#include <algorithm>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSImageView.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

namespace {

namespace sd = standardDrawing;

// Every alignment other than center and right is drawn as left.
CGTextAlignment textAlignment(NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Center:
      return CGTextAlignment::center;
    case NSTextAlignment::Right:
      return CGTextAlignment::right;
    default:
      return CGTextAlignment::left;
  }
}

}  // namespace

// Paints back to front: background, edge, then text, so that each lies over the one before.
void NSTextField::draw(CGRect /*dirtyRect*/) {
  if (!NSGraphicsContext::currentContext()) return;
  CGRect box = bounds();
  // Without a colour of its own, only a bezeled field gets a fill; a borderless label stays
  // transparent.
  if (drawsBackground_ && (backgroundColor_ || bezeled_)) {
    auto color = backgroundColor_ ? backgroundColor_->cgColor() : sd::controlColor();
    NSColor::colorWithCGColor(color)->setFill();
    NSRectFill(box);
  }
  if (bordered_ || bezeled_) {
    NSColor::colorWithCGColor(sd::controlEdgeColor())->setFill();
    NSFrameRect(box);
  }
  bool empty = stringValue().empty();
  const std::string text = empty ? placeholderString_ : displayedString();
  CGTextOptions options;
  options.wraps = cell()->wraps() && !usesSingleLineMode();
  options.alignment = textAlignment(alignment());
  options.truncatesTail = cell()->truncatesLastVisibleLine() || cell()->lineBreakMode() == NSLineBreakMode::ByTruncatingTail;
  CGRect area = cell()->drawingRectForBounds(box);
  // A bezeled box 22 points high gives an area 18 high starting at y 2. Text 14 high then starts
  // at 2 + (18 - 14) / 2 = 4. Text taller than the area is held to the area's height, so the
  // offset is never negative. Wrapped text keeps the whole area.
  if (!options.wraps) {
    // One line sits in the middle of the drawing rectangle.
    CGFloat height = std::min(area.size.height, sd::textSize(text, *font()).height);
    area = CGRectMake(area.origin.x, area.origin.y + (area.size.height - height) / 2, area.size.width, height);
  }
  // The placeholder ignores textColor(), which applies only to the field's own text.
  CGColor color = empty ? sd::secondaryLabelColor() : textColor() ? textColor()->cgColor() : sd::labelColor();
  sd::drawText(text, *font(), color, area, options);
}

void NSImageView::draw(CGRect /*dirtyRect*/) {
  if (image_ && NSGraphicsContext::currentContext()) sd::drawImage(*image_, bounds(), imageScaling_);
}

}  // namespace platform
