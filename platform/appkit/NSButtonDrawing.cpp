// NSButton's plain look (rules in Snapshot.h).
#include <algorithm>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

namespace {

namespace sd = standardDrawing;

constexpr CGFloat markSize = 14;
constexpr CGFloat gap = 4;
constexpr CGFloat bezelRadius = 5;

void fill(const CGColor& color, const NSBezierPath& path) {
  NSColor::colorWithCGColor(color)->setFill();
  path.fill();
}

void stroke(const CGColor& color, const NSBezierPath& path) {
  NSColor::colorWithCGColor(color)->setStroke();
  path.stroke();
}

// What shows in an "on" mark: a dot in a radio button, a tick in a checkbox, white on the accent.
void drawOnMark(const CGRect& mark, bool radio, bool flipped) {
  if (radio) {
    // An inset of 0.3 on each side leaves a dot 0.4 of the mark wide: 5.6 points in a mark of 14.
    fill(CGColorWhite, *NSBezierPath::bezierPathWithOvalInRect(CGRectInset(mark, mark.size.width * 0.3, mark.size.height * 0.3)));
    return;
  }
  // The tick's corners as fractions of the mark, measured from its bottom left.
  auto at = [&](CGFloat x, CGFloat y) {
    // In a 14-point mark at the origin, (0.24, 0.52) becomes x 3.36 and y 7.28, or y 6.72 in a
    // flipped view. Without the switch the tick would be upside down there.
    return CGPointMake(mark.origin.x + x * mark.size.width, mark.origin.y + (flipped ? 1 - y : y) * mark.size.height);
  };
  auto tick = NSBezierPath::bezierPath();
  tick->moveToPoint(at(0.24, 0.52));
  tick->lineToPoint(at(0.43, 0.3));
  tick->lineToPoint(at(0.77, 0.72));
  tick->setLineWidth(2);
  tick->setLineCapStyle(NSLineCapStyle::Round);
  tick->setLineJoinStyle(NSLineJoinStyle::Round);
  stroke(CGColorWhite, *tick);
}

// Image and title side by side, stacked or overlapping, centred in `area`.
struct Placement {
  CGRect image;
  CGRect title;
};

// Works outwards from the middle of `area` and does not clip, so content too large for it runs
// over both edges equally.
Placement place(CGSize image, CGSize title, CGRect area, NSCellImagePosition position, bool flipped) {
  CGFloat midX = CGRectGetMidX(area), midY = CGRectGetMidY(area);
  auto centred = [&](CGSize size, CGFloat x, CGFloat y) { return CGRectMake(x, y, size.width, size.height); };
  bool hasImage = image.width > 0 && image.height > 0;
  bool hasTitle = title.width > 0;
  // An image with no width or height counts as absent, so no gap is kept for it and the title sits
  // in the middle.
  if (!hasImage || position == NSCellImagePosition::NoImage)
    return {CGRectZero, centred(title, midX - title.width / 2, midY - title.height / 2)};
  if (!hasTitle || position == NSCellImagePosition::ImageOnly || position == NSCellImagePosition::ImageOverlaps)
    return {centred(image, midX - image.width / 2, midY - image.height / 2),
            centred(title, midX - title.width / 2, midY - title.height / 2)};
  bool stacked = position == NSCellImagePosition::ImageAbove || position == NSCellImagePosition::ImageBelow;
  if (stacked) {
    // With an image 16 high above a title 12 high, the total is 32; around a middle of 50 the
    // stack starts at 34. Flipped, the image is at 34 and the title at 54; unflipped, the image is
    // at 50 and the title at 34.
    CGFloat total = image.height + gap + title.height;
    CGFloat low = midY - total / 2;
    // The first of the two visually on top: at the low end of a flipped view, the high end otherwise.
    bool imageFirst = position == NSCellImagePosition::ImageAbove;
    CGSize first = imageFirst ? image : title, second = imageFirst ? title : image;
    CGRect top = centred(first, midX - first.width / 2, flipped ? low : low + total - first.height);
    CGRect bottom = centred(second, midX - second.width / 2, flipped ? low + first.height + gap : low);
    return imageFirst ? Placement{top, bottom} : Placement{bottom, top};
  }
  // Leading counts as left and trailing as right.
  bool imageLeft = position != NSCellImagePosition::ImageRight && position != NSCellImagePosition::ImageTrailing;
  // An image 16 wide and a title 40 wide total 60; around a middle of 50 the image starts at 20
  // and the title at 40. With the image on the right, the title starts at 20 and the image at 64.
  CGFloat total = image.width + gap + title.width;
  CGFloat left = midX - total / 2;
  CGRect imageRect = centred(image, imageLeft ? left : left + title.width + gap, midY - image.height / 2);
  CGRect titleRect = centred(title, imageLeft ? left + image.width + gap : left, midY - title.height / 2);
  return {imageRect, titleRect};
}

NSImage::Ref tintedTemplate(const NSImage& image, const CGColor& color) {
  // Tinting works on a copy, so the button's own image keeps its pixels for the next draw in
  // another colour.
  auto tinted = image.copy();
  if (!tinted) return nullptr;
  tinted->lockFocus();
  NSColor::colorWithCGColor(color)->setFill();
  // SourceIn keeps the image's alpha and replaces its colour, so the shape survives and
  // transparent parts stay transparent.
  NSRectFillUsingOperation({CGPointZero, image.size()}, NSCompositingOperation::SourceIn);
  tinted->unlockFocus();
  return tinted;
}

}  // namespace

void NSButton::draw(CGRect /*dirtyRect*/) {
  if (!NSGraphicsContext::currentContext()) return;
  CGRect box = bounds();
  bool on = state_ == NSControlStateValueOn;
  bool mark = buttonType_ == NSButtonType::Switch || buttonType_ == NSButtonType::Radio;
  // A bezel colour fills the push button's face as an "on" state does.
  bool filled = bordered_ && !mark && ((on && togglesState()) || bezelColor_);
  CGFloat fraction = isEnabled() ? 1 : 0.5;
  if (bordered_ && !mark) {
    // Half a point in, so that a one-point outline centred on the path stays within the bounds.
    auto bezel = NSBezierPath::bezierPathWithRoundedRect(CGRectInset(box, 0.5, 0.5), bezelRadius, bezelRadius);
    // A bezel colour wins over everything, then the accent for an "on" toggle, then the pressed
    // grey. A filled button therefore looks the same while pressed.
    CGColor face = filled ? (bezelColor_ ? bezelColor_->cgColor() : sd::accentColor()) : highlighted_ ? CGColorCreateGenericGray(0.82, 1) : sd::controlColor();
    // The fraction multiplies the colour's own alpha: a face at 0.8 on a disabled button is drawn
    // at 0.4.
    fill(CGColorCreateCopyWithAlpha(face, face.alpha * fraction), *bezel);
    stroke(CGColorCreateCopyWithAlpha(sd::controlEdgeColor(), fraction), *bezel);
  }
  CGRect area = CGRectInset(box, bordered_ && !mark ? 6 : 0, 0);
  if (mark) {
    CGRect markRect = CGRectMake(box.origin.x + 2, CGRectGetMidY(box) - markSize / 2, markSize, markSize);
    auto shape = buttonType_ == NSButtonType::Radio ? NSBezierPath::bezierPathWithOvalInRect(markRect)
                                                    : NSBezierPath::bezierPathWithRoundedRect(markRect, 3, 3);
    fill(on ? sd::accentColor() : sd::controlColor(), *shape);
    stroke(sd::controlEdgeColor(), *shape);
    if (on) drawOnMark(markRect, buttonType_ == NSButtonType::Radio, isFlipped());
    // The content starts 2 + 14 + 4 = 20 points in and runs to the right edge: in a box 100 wide
    // it gets 80.
    area = CGRectMake(markRect.origin.x + markSize + gap, box.origin.y, box.size.width - markSize - gap - 2, box.size.height);
  }
  CGSize titleSize = imagePosition_ == NSCellImagePosition::ImageOnly ? CGSizeZero : sd::textSize(title_, *titleFont());
  CGSize imageSize = CGSizeZero;
  if (image_ && imagePosition_ != NSCellImagePosition::NoImage) {
    // The image may use only what the title leaves: beside a title 40 wide in an area of 100 it
    // gets 56. When overlapping or alone it may use the whole area.
    CGRect room = area;
    bool beside = titleSize.width > 0 && imagePosition_ != NSCellImagePosition::ImageOnly &&
                  imagePosition_ != NSCellImagePosition::ImageOverlaps;
    if (beside && (imagePosition_ == NSCellImagePosition::ImageAbove || imagePosition_ == NSCellImagePosition::ImageBelow))
      room.size.height = std::max<CGFloat>(0, room.size.height - titleSize.height - gap);
    else if (beside)
      room.size.width = std::max<CGFloat>(0, room.size.width - titleSize.width - gap);
    // Only the size is taken from the fit; place decides the position.
    imageSize = sd::fittedRect(image_->size(), room, imageScaling_).size;
  }
  Placement placement = place(imageSize, titleSize, area, imagePosition_, isFlipped());
  NSColor::Ref ownColor = attributedTitle_ && attributedTitle_->foregroundColor ? attributedTitle_->foregroundColor
                                                                                 : contentTintColor_;
  // White on a filled face overrides the attributed title's colour and the tint, which apply on an
  // unfilled one in that order.
  CGColor titleColor = filled ? CGColorWhite : ownColor ? ownColor->cgColor() : sd::labelColor();
  if (imageSize.width > 0) {
    // A template image is drawn in the title's colour.
    NSImage::Ref shown = image_->isTemplate() ? tintedTemplate(*image_, titleColor) : image_;
    // The rectangle already has the fitted size, so filling it on both axes does not scale the
    // image again. If no tinted copy could be made, the untinted image is drawn.
    sd::drawImage(shown ? *shown : *image_, placement.image, NSImageScaling::AxesIndependently, fraction);
  }
  sd::drawText(title_, *titleFont(), CGColorCreateCopyWithAlpha(titleColor, titleColor.alpha * fraction), placement.title);
}

}  // namespace platform
