/*
 * Works out placements for a view from the frame it has at that moment and hands four components
 * to setFrameIfChanged, the one place here that writes the frame. Nothing is cached, so each step
 * of a chain starts from what the step before it left, and order matters. Steps that align the
 * right edge, the bottom or a centre subtract the size at the time of the call, so set the size
 * first. For a view 100 wide, widthIs(80).rightIs(200) ends with its right edge at 200, while
 * rightIs(200).widthIs(80) ends with it at 180.
 */
#include "Sources/NSView/ViewFrame.h"

#include <cmath>

namespace NSView {

using platform::CGRect;
using platform::CGRectGetHeight;
using platform::CGRectGetMaxX;
using platform::CGRectGetMaxY;
using platform::CGRectGetMidX;
using platform::CGRectGetMidY;
using platform::CGRectGetWidth;

namespace {

// Differences of 0.1 or less, and NaN ones, are no change.
bool moves(CGFloat from, CGFloat to) { return std::fabs(from - to) > 0.1; }

// Half the size is what separates a centre from the origin, so the centre placements subtract
// these from the wanted centre.
CGFloat halfWidth(const CGRect& frame) { return CGRectGetWidth(frame) / 2; }
CGFloat halfHeight(const CGRect& frame) { return CGRectGetHeight(frame) / 2; }

}  // namespace

// One component over the threshold is enough to write all four, so smaller differences in the
// others go along with it. From (10, 10, 100, 50), asking for x 10.05 alone writes nothing, but
// asking for x 10.05 and width 120 writes both.
ViewFrame& ViewFrame::setFrameIfChanged(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  if (moves(current().origin.x, x) || moves(current().origin.y, y) || moves(current().size.width, w) ||
      moves(current().size.height, h))
    view_.setFrame(platform::CGRectMake(x, y, w, h));
  return *this;
}

CGFloat ViewFrame::x() const { return current().origin.x; }
CGFloat ViewFrame::y() const { return current().origin.y; }
CGFloat ViewFrame::width() const { return current().size.width; }
CGFloat ViewFrame::height() const { return current().size.height; }
CGSize ViewFrame::size() const { return current().size; }
CGPoint ViewFrame::origin() const { return current().origin; }
// In the superview's coordinates, unlike centerPoint: a frame of (10, 20, 100, 40) gives (60, 40),
// where centerPoint gives (50, 20).
CGPoint ViewFrame::center() const { return {CGRectGetMidX(current()), CGRectGetMidY(current())}; }
CGFloat ViewFrame::centerX() const { return CGRectGetMidX(current()); }
CGFloat ViewFrame::centerY() const { return CGRectGetMidY(current()); }
CGFloat ViewFrame::bottom() const { return current().origin.y + current().size.height; }
CGFloat ViewFrame::right() const { return CGRectGetMaxX(current()); }
CGFloat ViewFrame::maxX() const { return CGRectGetMaxX(current()); }
CGFloat ViewFrame::maxY() const { return CGRectGetMaxY(current()); }
CGPoint ViewFrame::centerPoint() const { return {current().size.width * 0.5, current().size.height * 0.5}; }

// The other three components are passed back as read, so they compare equal and v alone decides
// whether the frame is written.
ViewFrame& ViewFrame::xIs(CGFloat v) {
  CGRect f = current();
  return setFrameIfChanged(v, f.origin.y, f.size.width, f.size.height);
}

ViewFrame& ViewFrame::yIs(CGFloat v) {
  CGRect f = current();
  return setFrameIfChanged(f.origin.x, v, f.size.width, f.size.height);
}

ViewFrame& ViewFrame::widthIs(CGFloat v) {
  CGRect f = current();
  return setFrameIfChanged(f.origin.x, f.origin.y, v, f.size.height);
}

ViewFrame& ViewFrame::heightIs(CGFloat v) {
  CGRect f = current();
  return setFrameIfChanged(f.origin.x, f.origin.y, f.size.width, v);
}

// Moves the view and keeps its height: with a height of 40, bottomIs(100) sets y to 60.
ViewFrame& ViewFrame::bottomIs(CGFloat v) { return yIs(v - current().size.height); }
ViewFrame& ViewFrame::rightIs(CGFloat v) { return xIs(v - current().size.width); }
ViewFrame& ViewFrame::centerXIs(CGFloat v) { return xIs(v - halfWidth(current())); }
ViewFrame& ViewFrame::centerYIs(CGFloat v) { return yIs(v - halfHeight(current())); }

// Both coordinates go in one call, so a diagonal move costs one setFrame instead of the two that
// xIs and yIs would send.
ViewFrame& ViewFrame::originIs(CGFloat x, CGFloat y) {
  CGRect f = current();
  return setFrameIfChanged(x, y, f.size.width, f.size.height);
}

ViewFrame& ViewFrame::sizeIs(CGFloat w, CGFloat h) {
  CGRect f = current();
  return setFrameIfChanged(f.origin.x, f.origin.y, w, h);
}

// A view of 80 by 40 centred on (100, 100) gets the origin (60, 80); its size stays.
ViewFrame& ViewFrame::centerIs(CGFloat cx, CGFloat cy) {
  CGRect f = current();
  return originIs(cx - halfWidth(f), cy - halfHeight(f));
}

ViewFrame& ViewFrame::frameIs(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return setFrameIfChanged(x, y, w, h); }

// Four plain numbers pick the overload above; a std::nullopt among them picks this one. An absent
// component is filled from the current frame and so cannot cause a write itself: with only y given
// as 5, this acts like yIs(5).
ViewFrame& ViewFrame::frameIs(std::optional<CGFloat> x, std::optional<CGFloat> y, std::optional<CGFloat> w,
                              std::optional<CGFloat> h) {
  CGRect f = current();
  return setFrameIfChanged(x.value_or(f.origin.x), y.value_or(f.origin.y), w.value_or(f.size.width),
                           h.value_or(f.size.height));
}

// An offset of 0.1 or less is dropped, and repeating it does not add up, since every call starts
// from the unmoved frame.
ViewFrame& ViewFrame::offsetXIs(CGFloat d) { return xIs(current().origin.x + d); }
ViewFrame& ViewFrame::offsetYIs(CGFloat d) { return yIs(current().origin.y + d); }
ViewFrame& ViewFrame::offset(CGFloat dx, CGFloat dy) { return originIs(current().origin.x + dx, current().origin.y + dy); }

// The other view's frame is read once, during the call; this view does not follow if the other
// moves later.
ViewFrame& ViewFrame::xEqualTo(const platform::NSView& other, CGFloat d) { return xIs(other.frame().origin.x + d); }
ViewFrame& ViewFrame::yEqualTo(const platform::NSView& other, CGFloat d) { return yIs(other.frame().origin.y + d); }
ViewFrame& ViewFrame::originEqualTo(const platform::NSView& other) { return originIs(other.frame().origin); }
ViewFrame& ViewFrame::widthEqualTo(const platform::NSView& other) { return widthIs(other.frame().size.width); }
ViewFrame& ViewFrame::heightEqualTo(const platform::NSView& other) { return heightIs(other.frame().size.height); }
ViewFrame& ViewFrame::sizeEqualTo(const platform::NSView& other) { return sizeIs(other.frame().size); }

// A positive d goes past the other's bottom. With the other at y 20 and 30 high, d 5 and this view
// 40 high, y becomes 50 + 5 - 40 = 15.
ViewFrame& ViewFrame::bottomEqualTo(const platform::NSView& other, CGFloat d) {
  CGRect o = other.frame();
  return yIs(o.origin.y + o.size.height + d - current().size.height);
}

ViewFrame& ViewFrame::rightEqualTo(const platform::NSView& other, CGFloat d) {
  return xIs(CGRectGetMaxX(other.frame()) + d - current().size.width);
}

// d shifts the view after the centres are lined up: another view centred at 100, d 10 and a width
// of 60 give x 80.
ViewFrame& ViewFrame::centerXEqualTo(const platform::NSView& other, CGFloat d) {
  return xIs(CGRectGetMidX(other.frame()) + d - halfWidth(current()));
}

ViewFrame& ViewFrame::centerYEqualTo(const platform::NSView& other, CGFloat d) {
  return yIs(CGRectGetMidY(other.frame()) + d - halfHeight(current()));
}

ViewFrame& ViewFrame::centerEqualTo(const platform::NSView& other) {
  return centerIs(CGRectGetMidX(other.frame()), CGRectGetMidY(other.frame()));
}

// The edge being placed is the origin itself, so this view's height plays no part: below a view at
// y 20 and 30 high, d 8 gives y 58.
ViewFrame& ViewFrame::topSpaceTo(const platform::NSView& other, CGFloat d) {
  CGRect o = other.frame();
  return yIs(o.origin.y + o.size.height + d);
}

ViewFrame& ViewFrame::leftSpaceTo(const platform::NSView& other, CGFloat d) {
  return xIs(CGRectGetMaxX(other.frame()) + d);
}

// Here the far edge is placed, so the own height is subtracted too: before a view at y 100, d 8
// and a height of 30 give y 62, which leaves the bottom at 92.
ViewFrame& ViewFrame::bottomSpaceTo(const platform::NSView& other, CGFloat d) {
  return yIs(other.frame().origin.y - d - current().size.height);
}

ViewFrame& ViewFrame::rightSpaceTo(const platform::NSView& other, CGFloat d) {
  return xIs(other.frame().origin.x - d - current().size.width);
}

ViewFrame& ViewFrame::rightEqualToSuper() { return rightSpaceToSuper(0); }
ViewFrame& ViewFrame::bottomEqualToSuper() { return bottomSpaceToSuper(0); }

// A frame is expressed in its superview's coordinates, so the superview's own origin is left out.
// In a superview of 400 by 300, a view of 100 by 50 gets the origin (150, 125).
ViewFrame& ViewFrame::centerEqualToSuper() {
  auto parent = view_.superview();
  if (!parent) return *this;
  CGSize s = parent->frame().size;
  return centerIs(s.width * 0.5, s.height * 0.5);
}

ViewFrame& ViewFrame::centerXEqualToSuper() {
  auto parent = view_.superview();
  return parent ? centerXIs(parent->frame().size.width * 0.5) : *this;
}

ViewFrame& ViewFrame::centerYEqualToSuper() {
  auto parent = view_.superview();
  return parent ? centerYIs(parent->frame().size.height * 0.5) : *this;
}

// d is the gap left inside the superview's right edge: 400 wide, d 20 and a view 100 wide give x
// 280.
ViewFrame& ViewFrame::rightSpaceToSuper(CGFloat d) {
  auto parent = view_.superview();
  return parent ? xIs(parent->frame().size.width - d - current().size.width) : *this;
}

ViewFrame& ViewFrame::bottomSpaceToSuper(CGFloat d) {
  auto parent = view_.superview();
  return parent ? yIs(parent->frame().size.height - d - current().size.height) : *this;
}

// Sets position and size together, so the previous frame has no influence. In a superview of 400
// by 300, the insets 10, 20, 30, 40 give the frame (20, 10, 340, 260).
ViewFrame& ViewFrame::edgeToSuper(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  auto parent = view_.superview();
  if (!parent) return *this;
  CGSize s = parent->frame().size;
  return setFrameIfChanged(left, top, s.width - left - right, s.height - top - bottom);
}

}  // namespace NSView
