#pragma once
// Frame-based layout for any view: the parts of its frame as properties, and chainable placements
// that change one aspect of the frame (to a value, relative to another view, or relative to the
// superview) and return themselves. `top` is the frame's origin y and `bottom` y + height, `left`
// x and `right` x + width, whatever the view's flipping. Placements relative to another view use its
// frame as it is (siblings); relative to the superview, only its width and height.
//
// Every change goes through one setter that leaves the view untouched unless some component moves
// by more than 0.1 point (NaN moves nothing), and otherwise sends setFrame: with all four
// components exactly as asked. Usage: NSView::frame(view).widthIs(80).centerXEqualToSuper();

#include <optional>

#include "platform/appkit/NSView.h"

namespace NSView {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;

class ViewFrame {
 public:
  explicit ViewFrame(platform::NSView& view) : view_(view) {}
  platform::NSView& view() const { return view_; }

  // Properties.
  CGFloat x() const;
  CGFloat left() const { return x(); }
  CGFloat y() const;
  CGFloat top() const { return y(); }
  CGFloat width() const;
  CGFloat height() const;
  CGSize size() const;
  CGPoint origin() const;
  CGPoint center() const;
  CGFloat centerX() const;
  CGFloat centerY() const;
  CGFloat bottom() const;
  CGFloat right() const;
  CGFloat maxX() const;
  CGFloat maxY() const;
  // The centre in the view's own coordinates.
  CGPoint centerPoint() const;

  void setX(CGFloat v) { xIs(v); }
  void setLeft(CGFloat v) { xIs(v); }
  void setY(CGFloat v) { yIs(v); }
  void setTop(CGFloat v) { yIs(v); }
  void setWidth(CGFloat v) { widthIs(v); }
  void setHeight(CGFloat v) { heightIs(v); }
  void setSize(CGSize v) { sizeIs(v); }
  void setOrigin(CGPoint v) { originIs(v); }
  void setCenter(CGPoint v) { centerIs(v); }
  void setCenterX(CGFloat v) { centerXIs(v); }
  void setCenterY(CGFloat v) { centerYIs(v); }
  void setBottom(CGFloat v) { bottomIs(v); }
  void setRight(CGFloat v) { rightIs(v); }

  // Absolute placements.
  ViewFrame& xIs(CGFloat v);
  ViewFrame& leftIs(CGFloat v) { return xIs(v); }
  ViewFrame& leftSpaceToSuper(CGFloat v) { return xIs(v); }
  ViewFrame& yIs(CGFloat v);
  ViewFrame& topIs(CGFloat v) { return yIs(v); }
  ViewFrame& topSpaceToSuper(CGFloat v) { return yIs(v); }
  ViewFrame& widthIs(CGFloat v);
  ViewFrame& heightIs(CGFloat v);
  ViewFrame& bottomIs(CGFloat v);
  ViewFrame& rightIs(CGFloat v);
  ViewFrame& centerXIs(CGFloat v);
  ViewFrame& centerYIs(CGFloat v);
  ViewFrame& originIs(CGFloat x, CGFloat y);
  ViewFrame& originIs(CGPoint origin) { return originIs(origin.x, origin.y); }
  ViewFrame& sizeIs(CGFloat w, CGFloat h);
  ViewFrame& sizeIs(CGSize size) { return sizeIs(size.width, size.height); }
  ViewFrame& centerIs(CGFloat cx, CGFloat cy);
  ViewFrame& centerIs(CGPoint center) { return centerIs(center.x, center.y); }
  ViewFrame& frameIs(CGFloat x, CGFloat y, CGFloat w, CGFloat h);
  // Each given component replaces the current one.
  ViewFrame& frameIs(std::optional<CGFloat> x, std::optional<CGFloat> y, std::optional<CGFloat> w,
                     std::optional<CGFloat> h);
  ViewFrame& offsetXIs(CGFloat d);
  ViewFrame& offsetYIs(CGFloat d);
  ViewFrame& offset(CGFloat dx, CGFloat dy);
  ViewFrame& offset(CGPoint d) { return offset(d.x, d.y); }

  // Relative to another view.
  ViewFrame& xEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& leftEqualTo(const platform::NSView& other, CGFloat d = 0) { return xEqualTo(other, d); }
  ViewFrame& yEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& topEqualTo(const platform::NSView& other, CGFloat d = 0) { return yEqualTo(other, d); }
  ViewFrame& originEqualTo(const platform::NSView& other);
  ViewFrame& widthEqualTo(const platform::NSView& other);
  ViewFrame& heightEqualTo(const platform::NSView& other);
  ViewFrame& sizeEqualTo(const platform::NSView& other);
  ViewFrame& bottomEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& rightEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& centerXEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& centerYEqualTo(const platform::NSView& other, CGFloat d = 0);
  ViewFrame& centerEqualTo(const platform::NSView& other);
  // This view's top d beyond the other's bottom; left beyond its right; bottom short of its top;
  // right short of its left.
  ViewFrame& topSpaceTo(const platform::NSView& other, CGFloat d);
  ViewFrame& leftSpaceTo(const platform::NSView& other, CGFloat d);
  ViewFrame& bottomSpaceTo(const platform::NSView& other, CGFloat d);
  ViewFrame& rightSpaceTo(const platform::NSView& other, CGFloat d);

  // Relative to the superview; nothing without one.
  ViewFrame& rightEqualToSuper();
  ViewFrame& bottomEqualToSuper();
  ViewFrame& centerEqualToSuper();
  ViewFrame& centerXEqualToSuper();
  ViewFrame& centerYEqualToSuper();
  ViewFrame& rightSpaceToSuper(CGFloat d);
  ViewFrame& bottomSpaceToSuper(CGFloat d);
  // Insets in this order: top, left, bottom, right.
  ViewFrame& edgeToSuper(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right);

 private:
  platform::CGRect current() const { return view_.frame(); }
  ViewFrame& setFrameIfChanged(CGFloat x, CGFloat y, CGFloat w, CGFloat h);

  platform::NSView& view_;
};

inline ViewFrame frame(platform::NSView& view) { return ViewFrame(view); }

}  // namespace NSView
