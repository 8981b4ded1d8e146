/*
 * Arranges a border, a title band and a content view, and draws the box by its type. Changes that
 * affect geometry go through tileContentView(), which attaches the content view if it can,
 * computes its frame and asks for a redraw; changes of colour, corner radius or transparency just
 * ask for the redraw. titleRect() serves both layout and drawing, so the space reserved for the
 * title matches the text drawn in it.
 */
#include "platform/appkit/NSBox.h"

#include <algorithm>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

namespace {

constexpr CGFloat primaryBorder = 1;
constexpr CGFloat primaryRadius = 5;
constexpr CGFloat titleFontSize = 11;

bool titleAtTop(NSTitlePosition position) {
  return position == NSTitlePosition::AboveTop || position == NSTitlePosition::AtTop ||
         position == NSTitlePosition::BelowTop;
}

}  // namespace

NSBox::NSBox(CGRect frame)
    : NSView(frame), titleFont_(NSFont::systemFontOfSize(titleFontSize)), contentView_(std::make_shared<NSView>()) {
  // No shared owner exists yet, so this sizes the content view without attaching it.
  tileContentView();
}

const NSView::Ref& NSBox::contentView() {
  attachContentView();
  return contentView_;
}

// Called from contentView() and from each tiling, so the view joins at whichever comes first once
// the box is owned. When it is already a subview, nothing happens.
void NSBox::attachContentView() {
  // A box made inside make_shared has no owner yet: the content view joins it on first use.
  if (contentView_->superview().get() != this && !weak_from_this().expired()) addSubview(contentView_);
}

void NSBox::setBoxType(NSBoxType type) {
  boxType_ = type;
  tileContentView();
}

void NSBox::setTitle(std::string title) {
  title_ = std::move(title);
  tileContentView();
}

void NSBox::setTitlePosition(NSTitlePosition position) {
  titlePosition_ = position;
  tileContentView();
}

void NSBox::setTitleFont(NSFont::Ref font) {
  // A null font falls back to the default, because titleRect() and draw() dereference titleFont_
  // unchecked.
  titleFont_ = font ? std::move(font) : NSFont::systemFontOfSize(titleFontSize);
  tileContentView();
}

void NSBox::setCornerRadius(CGFloat radius) {
  cornerRadius_ = radius;
  setNeedsDisplay(true);
}

void NSBox::setBorderWidth(CGFloat width) {
  // A negative width would push the content outwards; 0 makes drawCustom() skip the border.
  borderWidth_ = std::max<CGFloat>(0, width);
  tileContentView();
}

void NSBox::setFillColor(NSColor::Ref color) {
  fillColor_ = std::move(color);
  setNeedsDisplay(true);
}

void NSBox::setBorderColor(NSColor::Ref color) {
  borderColor_ = std::move(color);
  setNeedsDisplay(true);
}

void NSBox::setTransparent(bool transparent) {
  transparent_ = transparent;
  setNeedsDisplay(true);
}

void NSBox::setContentViewMargins(CGSize margins) {
  contentViewMargins_ = {std::max<CGFloat>(0, margins.width), std::max<CGFloat>(0, margins.height)};
  tileContentView();
}

void NSBox::setContentView(NSView::Ref view) {
  // Null becomes an empty view, which keeps contentView_ non-null for the code that dereferences
  // it.
  if (!view) view = std::make_shared<NSView>();
  if (view == contentView_) return;
  // The old view may never have been attached, or may have moved to another parent, which must
  // then keep it.
  if (contentView_->superview().get() == this) contentView_->removeFromSuperview();
  contentView_ = std::move(view);
  tileContentView();
}

void NSBox::setFrame(CGRect frame) {
  NSView::setFrame(frame);
  tileContentView();
}

// Another chance to attach the content view that the constructor had to leave out.
void NSBox::viewDidMoveToSuperview() {
  NSView::viewDidMoveToSuperview();
  tileContentView();
}

bool NSBox::showsTitle() const {
  return boxType_ != NSBoxType::Separator && titlePosition_ != NSTitlePosition::NoTitle && !title_.empty();
}

// A hidden title gives a zero rect, so its band takes no height in tileContentView(). The width
// stops at the insets: a primary box 200 wide with margins of 5 has an inset of 1 + 5 = 6 and
// leaves at most 188.
CGRect NSBox::titleRect() const {
  if (!showsTitle()) return CGRectZero;
  const CGSize size = standardDrawing::textSize(title_, *titleFont_);
  const CGFloat inset = borderInset() + contentViewMargins_.width;
  // Low y is the top in a flipped view and the bottom otherwise, so y is 0 for a top title when
  // flipped and for a bottom title when not.
  const CGFloat y = titleAtTop(titlePosition_) == isFlipped() ? 0 : frame().size.height - size.height;
  return CGRectMake(inset, y, std::min(size.width, std::max<CGFloat>(0, frame().size.width - 2 * inset)), size.height);
}

CGFloat NSBox::borderInset() const {
  if (boxType_ == NSBoxType::Custom) return borderWidth_;
  return boxType_ == NSBoxType::Primary ? primaryBorder : 0;
}

// With a primary box of 200 by 100, margins of 5 and a title 14 high, both insets are 6 and the
// content gets 188 by 100 - 12 - 14 = 74. Its y is 20 when the band is at low y, else 6. Sizes
// stop at 0 in a box too small for its insets.
void NSBox::tileContentView() {
  attachContentView();
  const CGSize size = frame().size;
  const CGFloat insetX = borderInset() + contentViewMargins_.width;
  const CGFloat insetY = borderInset() + contentViewMargins_.height;
  const CGFloat band = titleRect().size.height;
  // The band sits at the top or bottom of the box as seen, whichever way its y axis grows.
  const bool bandAtLowY = titleAtTop(titlePosition_) == isFlipped();
  CGRect area = CGRectMake(insetX, insetY + (bandAtLowY ? band : 0), std::max<CGFloat>(0, size.width - 2 * insetX),
                           std::max<CGFloat>(0, size.height - 2 * insetY - band));
  // Retiling often yields the same area; the content view is then left alone.
  if (contentView_->frame() != area) contentView_->setFrame(area);
  setNeedsDisplay(true);
}

void NSBox::draw(CGRect /*dirtyRect*/) {
  // A transparent box skips its title too, while the content view, being a subview, is not drawn
  // here.
  if (transparent_ || CGRectIsEmpty(bounds()) || !NSGraphicsContext::currentContext()) return;
  switch (boxType_) {
    case NSBoxType::Custom: drawCustom(); break;
    case NSBoxType::Primary: drawPrimary(); break;
    case NSBoxType::Separator: drawSeparator(); break;
  }
  if (showsTitle()) standardDrawing::drawText(title_, *titleFont_, standardDrawing::labelColor(), titleRect());
}

void NSBox::drawCustom() const {
  // The border is stroked inside the bounds, so a wide one does not spill over the edge.
  const CGFloat half = borderWidth_ / 2;
  const CGRect outline = CGRectInset(bounds(), half, half);
  // The stroke is centred on the outline, so the radius shrinks by half the width to keep the
  // outer corner as asked: width 4 and radius 10 give an outline radius of 8 and an outer one of
  // 10.
  const CGFloat radius = std::max<CGFloat>(0, cornerRadius_ - half);
  if (fillColor_) {
    fillColor_->setFill();
    NSBezierPath::bezierPathWithRoundedRect(outline, radius, radius)->fill();
  }
  if (borderWidth_ <= 0) return;
  (borderColor_ ? borderColor_ : NSColor::colorWithCGColor(standardDrawing::labelColor()))->setStroke();
  auto edge = NSBezierPath::bezierPathWithRoundedRect(outline, radius, radius);
  edge->setLineWidth(borderWidth_);
  edge->stroke();
}

void NSBox::drawPrimary() const {
  // Half the border width of inset makes the stroke cover exactly the outermost unit of the
  // bounds.
  const CGRect outline = CGRectInset(bounds(), primaryBorder / 2, primaryBorder / 2);
  auto path = NSBezierPath::bezierPathWithRoundedRect(outline, primaryRadius, primaryRadius);
  NSColor::colorWithCGColor(standardDrawing::controlColor())->setFill();
  path->fill();
  NSColor::colorWithCGColor(standardDrawing::controlEdgeColor())->setStroke();
  path->setLineWidth(primaryBorder);
  path->stroke();
}

void NSBox::drawSeparator() const {
  NSColor::colorWithCGColor(standardDrawing::controlEdgeColor())->setFill();
  const CGSize size = frame().size;
  // A wide box is a horizontal line through its middle, a tall one a vertical line.
  if (size.width >= size.height)
    NSRectFill(CGRectMake(0, size.height / 2 - 0.5, size.width, 1));
  else
    NSRectFill(CGRectMake(size.width / 2 - 0.5, 0, 1, size.height));
}

}  // namespace platform
