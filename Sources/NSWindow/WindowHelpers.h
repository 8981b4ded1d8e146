#pragma once
// Windows whose frame and title bar are invisible, and the parts of a window's frame as
// properties named like the view properties: `top` is the frame's origin y and `bottom` y + height
// (on the screen, where y grows upwards, the visually upper edge). Every setter sends
// setFrame:display: with display true, also when nothing changes; moving keeps the size, resizing
// keeps the origin. Usage: NSWindow::frame(window).setCenterX(500);

#include "platform/appkit/NSWindow.h"

namespace NSWindow {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;

// A new NSWindow with the content rectangle and the style mask unchanged (buffered, deferred),
// its title bar transparent, its title hidden, its standard buttons hidden, a clear background, not
// opaque and movable by its background. It is not shown.
platform::NSWindow::Ref clearBackground(platform::CGRect contentRect, platform::NSWindowStyleMask styleMask);

class WindowFrame {
 public:
  explicit WindowFrame(platform::NSWindow& window) : window_(window) {}

  CGFloat x() const { return current().origin.x; }
  CGFloat left() const { return x(); }
  CGFloat y() const { return current().origin.y; }
  CGFloat top() const { return y(); }
  CGFloat width() const { return current().size.width; }
  CGFloat height() const { return current().size.height; }
  CGSize size() const { return current().size; }
  CGPoint origin() const { return current().origin; }
  CGPoint center() const { return {centerX(), centerY()}; }
  CGFloat centerX() const { return x() + width() * 0.5; }
  CGFloat centerY() const { return y() + height() * 0.5; }
  CGFloat bottom() const { return y() + height(); }
  CGFloat right() const { return x() + width(); }
  CGFloat maxX() const { return right(); }
  CGFloat maxY() const { return bottom(); }
  CGPoint centerPoint() const { return {width() * 0.5, height() * 0.5}; }

  void setX(CGFloat v) { setOrigin({v, y()}); }
  void setLeft(CGFloat v) { setX(v); }
  void setY(CGFloat v) { setOrigin({x(), v}); }
  void setTop(CGFloat v) { setY(v); }
  void setWidth(CGFloat v) { setSize({v, height()}); }
  void setHeight(CGFloat v) { setSize({width(), v}); }
  void setSize(CGSize v) { window_.setFrame({current().origin, v}, true); }
  void setOrigin(CGPoint v) { window_.setFrame({v, current().size}, true); }
  void setCenter(CGPoint v) { setOrigin({v.x - 0.5 * width(), v.y - 0.5 * height()}); }
  void setCenterX(CGFloat v) { setOrigin({v - width() * 0.5, y()}); }
  void setCenterY(CGFloat v) { setOrigin({x(), v - height() * 0.5}); }
  void setBottom(CGFloat v) { setY(v - height()); }
  void setRight(CGFloat v) { setX(v - width()); }

 private:
  platform::CGRect current() const { return window_.frame(); }

  platform::NSWindow& window_;
};

inline WindowFrame frame(platform::NSWindow& window) { return WindowFrame(window); }

}  // namespace NSWindow
