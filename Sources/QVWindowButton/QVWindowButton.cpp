/*
 * Draws a round window button by hand and turns window and pointer events into the state it is
 * drawn from. A notification, a tracking event or an outside setter stores a flag and a redraw is
 * requested; draw() then reads the flags to choose colours and symbol. The observers are bound to
 * one window, so viewDidMoveToWindow() renews them on each move. Directly inside a
 * QVWindowOperateView, the button leaves hover to the row and passes pointer events on. A click
 * leaves as the action sent from mouseUp().
 */
#include "Sources/QVWindowButton/QVWindowButton.h"

#include "Sources/QVWindowButton/QVWindowOperateView.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGradient.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSWindow.h"
#include "platform/foundation/NotificationCenter.h"

namespace QVWindowButton {

using platform::CGFloat;
using platform::CGPoint;

namespace {

// The colours of one paint: draw() fills them by button type, then replaces the disc and rim for
// the grey states.
struct Look {
  platform::NSColor::Ref gradientStart;
  platform::NSColor::Ref gradientEnd;
  platform::NSColor::Ref rim;
  platform::NSColor::Ref symbol;
};

}  // namespace

QVWindowButton::Ref QVWindowButton::make(QVWindowButtonType type) {
  auto button = make(platform::CGRectZero);
  button->buttonType_ = type;
  return button;
}

QVWindowButton::Ref QVWindowButton::make(platform::CGRect frame) { return std::make_shared<QVWindowButton>(frame); }

// Undoes the observer and tracking registrations directly; updateTrackingAreas() would not do
// here, since it may need shared_from_this(), which is no longer usable in a destructor.
QVWindowButton::~QVWindowButton() {
  platform::NotificationCenter::defaultCenter().removeObserver(*this);
  removeTrackingAreas();
}

void QVWindowButton::setButtonType(QVWindowButtonType type) {
  buttonType_ = type;
  setIsHover(false);
  setNeedsDisplay(true);
}

void QVWindowButton::setIgnoreMouseHover(bool ignore) {
  ignoreMouseHover_ = ignore;
  // Applies the flag at once: true leaves no tracking area, false adds one. The present hover
  // state is not touched.
  updateTrackingAreas();
}

void QVWindowButton::setIsActive(bool active) {
  isActive_ = active;
  setNeedsDisplay(true);
}

void QVWindowButton::setIsHover(bool hover) {
  isHover_ = hover;
  setNeedsDisplay(true);
}

void QVWindowButton::viewDidMoveToWindow() {
  NSControl::viewDidMoveToWindow();
  // Comes before the window test, so a button taken out of its window stops listening. Without it,
  // a button moved from one window to another would follow both.
  platform::NotificationCenter::defaultCenter().removeObserver(*this);
  if (!window()) return;
  observeWindow(platform::NSWindowDidBecomeKeyNotification, &QVWindowButton::windowDidBecomeActive);
  observeWindow(platform::NSWindowDidResignKeyNotification, &QVWindowButton::windowDidResignActive);
  observeWindow(platform::NSWindowDidEnterFullScreenNotification, &QVWindowButton::windowDidFullScreen);
  observeWindow(platform::NSWindowDidExitFullScreenNotification, &QVWindowButton::windowDidExitFullScreen);
}

// The window is passed as the object to filter on, so other windows' notifications do not arrive.
// The lambda captures only the member pointer and gets the button as `observer`, so it holds no
// reference to it.
void QVWindowButton::observeWindow(const char* name, void (QVWindowButton::*handler)()) {
  platform::NotificationCenter::defaultCenter().addObserver(
      *this,
      [handler](platform::Object& observer, const platform::Notification&) {
        (static_cast<QVWindowButton&>(observer).*handler)();
      },
      std::string(name), platform::Value(window()));
}

void QVWindowButton::windowDidBecomeActive() { setIsActive(true); }

void QVWindowButton::windowDidResignActive() { setIsActive(false); }

void QVWindowButton::windowDidFullScreen() {
  setIsWindowFullScreen(true);
  setNeedsDisplay(true);
  // mouseUp() tests isEnabled(), so from here on a minimise button sends no action until the exit
  // handler enables it again.
  if (buttonType_ == QVWindowButtonType::minimize) setEnabled(false);
}

void QVWindowButton::windowDidExitFullScreen() {
  setIsWindowFullScreen(false);
  setNeedsDisplay(true);
  if (buttonType_ == QVWindowButtonType::minimize) setEnabled(true);
}

void QVWindowButton::removeTrackingAreas() {
  // A copy is walked, because removing an area changes the view's own list.
  auto areas = trackingAreas();
  for (const auto& area : areas) removeTrackingArea(area);
}

void QVWindowButton::updateTrackingAreas() {
  NSControl::updateTrackingAreas();
  removeTrackingAreas();
  if (ignoreMouseHover_) return;
  // The area is fixed to the bounds of this moment, so it has to be rebuilt after a resize.
  // NSTrackingActiveAlways reports the pointer in an inactive window too, which lets draw() colour
  // a hovered button there.
  addTrackingArea(std::make_shared<platform::NSTrackingArea>(
      bounds(), platform::NSTrackingMouseEnteredAndExited | platform::NSTrackingActiveAlways,
      std::static_pointer_cast<platform::NSResponder>(shared_from_this())));
}

// Looks at the direct superview only; with no superview the cast gives null and the answer is
// false.
bool QVWindowButton::isInOperateRow() const {
  return dynamic_cast<const QVWindowOperateView*>(superview().get()) != nullptr;
}

void QVWindowButton::mouseEntered(const platform::NSEvent& event) {
  // The row lights all its buttons together, so a single one must not change its own hover here.
  if (isInOperateRow()) {
    NSControl::mouseEntered(event);
    return;
  }
  setIsHover(true);
}

void QVWindowButton::mouseExited(const platform::NSEvent& event) {
  if (isInOperateRow()) {
    NSControl::mouseExited(event);
    return;
  }
  setIsHover(false);
}

void QVWindowButton::mouseDown(const platform::NSEvent& event) {
  if (isEnabled()) {
    if (auto home = window()) home->makeFirstResponder(std::static_pointer_cast<platform::NSResponder>(shared_from_this()));
  }
  NSControl::mouseDown(event);
}

void QVWindowButton::mouseUp(const platform::NSEvent& event) {
  // A disabled button or one without an action sends nothing, but NSControl still gets the event.
  if (isEnabled() && action()) {
    platform::NSApplication::shared().sendAction(action(), target(), shared_from_this());
  }
  NSControl::mouseUp(event);
}

// Channels run 0...255 and alpha 0...1: RGBA(255, 95, 86, 1) gives about 1.0, 0.373 and 0.337,
// opaque.
platform::NSColor::Ref QVWindowButton::RGBA(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return platform::NSColor::colorWithRed(red / 255, green / 255, blue / 255, alpha);
}

void QVWindowButton::draw(platform::CGRect dirtyRect) {
  NSControl::draw(dirtyRect);
  Look look;
  switch (buttonType_) {
    case QVWindowButtonType::close:
      look = {RGBA(255, 95, 86, 1), RGBA(255, 99, 91, 1), RGBA(226, 62, 55, 1), RGBA(118, 52, 51, 1)};
      break;
    case QVWindowButtonType::minimize:
      look = {RGBA(255, 189, 46, 1), RGBA(255, 197, 47, 1), RGBA(223, 157, 24, 1), RGBA(153, 88, 1, 1)};
      break;
    case QVWindowButtonType::fullScreen:
    case QVWindowButtonType::exitFullScreen:
      look = {RGBA(39, 201, 63, 1), RGBA(39, 208, 65, 1), RGBA(46, 176, 60, 1), RGBA(1, 100, 0, 1)};
      break;
  }
  // Hover alone is enough to keep the colours in a window that is not key.
  if (!isActive_ && !isHover_) {
    look.gradientStart = RGBA(79, 83, 79, 1);
    look.gradientEnd = RGBA(75, 79, 75, 1);
    look.rim = RGBA(65, 65, 65, 1);
  }
  // Tested after the inactive case, so this grey wins whether the button is active, hovered or
  // neither.
  const bool fullScreenMinimize = buttonType_ == QVWindowButtonType::minimize && isWindowFullScreen_;
  if (fullScreenMinimize) {
    look.gradientStart = RGBA(94, 98, 94, 1);
    look.gradientEnd = RGBA(90, 94, 90, 1);
    look.rim = RGBA(80, 80, 80, 1);
  }
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;
  auto disc = platform::NSBezierPath::bezierPath();
  // The inset keeps the rim inside the bounds: at width 13 the disc spans 0.5 to 12.5, and the 0.5
  // wide stroke reaches out to 0.25.
  disc->appendBezierPathWithOvalInRect(platform::CGRectMake(0.5, 0.5, w - 1, h - 1));
  if (auto gradient = platform::NSGradient::withStartingColor(look.gradientStart, look.gradientEnd))
    gradient->drawInBezierPath(*disc, CGPoint{0, 0});
  look.rim->setStroke();
  disc->setLineWidth(0.5);
  disc->stroke();
  if (fullScreenMinimize) return;
  if (isHover_) drawSymbol(look.symbol);
}

void QVWindowButton::drawSymbol(const platform::NSColor::Ref& color) const {
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;
  // Sets both stroke and fill colour: the cross and the bar are stroked, the triangles filled.
  color->set();
  auto symbol = platform::NSBezierPath::bezierPath();
  auto triangle = [&symbol](CGPoint a, CGPoint b, CGPoint c) {
    symbol->moveToPoint(a);
    symbol->lineToPoint(b);
    symbol->lineToPoint(c);
    symbol->closePath();
    symbol->fill();
  };
  switch (buttonType_) {
    case QVWindowButtonType::close:
      symbol->moveToPoint({0.3 * w, 0.3 * h});
      symbol->lineToPoint({0.7 * w, 0.7 * h});
      symbol->moveToPoint({0.7 * w, 0.3 * h});
      symbol->lineToPoint({0.3 * w, 0.7 * h});
      symbol->setLineWidth(2);
      symbol->stroke();
      break;
    case QVWindowButtonType::minimize: {
      auto context = platform::NSGraphicsContext::currentContext();
      // Smoothing is off for the bar alone, to keep its horizontal edges sharp, and is switched on
      // again for later drawing.
      if (context) context->setShouldAntialias(false);
      symbol->moveToPoint({0.25 * w, 0.5 * h});
      symbol->lineToPoint({0.75 * w, 0.5 * h});
      symbol->setLineWidth(2);
      symbol->stroke();
      if (context) context->setShouldAntialias(true);
      break;
    }
    case QVWindowButtonType::fullScreen:
      // The two triangles mirror each other through the centre, right angles outwards. At 12 by 12
      // they are (3,9) (3,4) (8,9) and (9,3) (9,8) (4,3).
      triangle({0.25 * w, 0.75 * h}, {0.25 * w, h / 3}, {2 * w / 3, 0.75 * h});
      triangle({0.75 * w, 0.25 * h}, {0.75 * w, 2 * h / 3}, {w / 3, 0.25 * h});
      break;
    case QVWindowButtonType::exitFullScreen:
      // Here the right angles face each other at the centre, at 0.48 and 0.52 of the size, which
      // leaves a narrow gap.
      triangle({0.1 * w, 0.52 * h}, {0.48 * w, 0.52 * h}, {0.48 * w, 0.9 * h});
      triangle({0.9 * w, 0.48 * h}, {0.52 * w, 0.48 * h}, {0.52 * w, 0.1 * h});
      break;
  }
}

}  // namespace QVWindowButton
