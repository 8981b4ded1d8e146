/*
 * Stores a text with its look and paints it on request. The setters for text, font, colours and
 * background mark the view for display, and draw() later reads the stored values. An unset font or
 * colour stays null and is resolved on use, so the default colours follow the appearance at
 * drawing time.
 */
#include "platform/appkit/NSTextView.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

namespace sd = standardDrawing;

void NSTextView::setString(std::string text) {
  string_ = std::move(text);
  setNeedsDisplay(true);
}

NSFont::Ref NSTextView::font() const { return font_ ? font_ : NSFont::systemFontOfSize(NSFont::systemFontSize()); }

void NSTextView::setFont(NSFont::Ref font) {
  font_ = std::move(font);
  setNeedsDisplay(true);
}

void NSTextView::setTextColor(NSColor::Ref color) {
  textColor_ = std::move(color);
  setNeedsDisplay(true);
}

void NSTextView::setDrawsBackground(bool draws) {
  drawsBackground_ = draws;
  setNeedsDisplay(true);
}

void NSTextView::setBackgroundColor(NSColor::Ref color) {
  backgroundColor_ = std::move(color);
  setNeedsDisplay(true);
}

// Fills the background first, then lays the text over it across the full bounds, with no inset.
// Without a current context it draws nothing.
void NSTextView::draw(CGRect /*dirtyRect*/) {
  if (!NSGraphicsContext::currentContext()) return;
  if (drawsBackground_) {
    CGColor background = backgroundColor_ ? backgroundColor_->cgColor()
                         : sd::isDark()   ? CGColorCreateGenericGray(0.12, 1)
                                          : CGColorWhite;
    NSColor::colorWithCGColor(background)->setFill();
    NSBezierPath::bezierPathWithRect(bounds())->fill();
  }
  CGColor color = textColor_ ? textColor_->cgColor() : sd::labelColor();
  CGTextOptions options;
  options.wraps = true;
  sd::drawText(string_, *font(), color, bounds(), options);
}

}  // namespace platform
