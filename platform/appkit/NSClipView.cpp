/*
 * Scrolls a document by moving the bounds origin, which is held to the limits that
 * constrainBoundsRect takes from the document's and the clip view's current frames. Scrolling, a
 * new document and setBounds all go through setBoundsOrigin, which posts only on a real change.
 */
#include "platform/appkit/NSClipView.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"

namespace platform {

namespace {

constexpr CGFloat pointsPerLine = 10;

CGFloat constrained(CGFloat origin, CGFloat documentExtent, CGFloat clipExtent) {
  // A document of 500 in a clip of 200 scrolls from 0 to 300; one of 100 stays at 0. The inner max
  // keeps the upper limit from falling below the lower, which std::clamp requires.
  return std::clamp(origin, CGFloat{0}, std::max(CGFloat{0}, documentExtent - clipExtent));
}

}  // namespace

void NSClipView::setDocumentView(const NSView::Ref& document) {
  if (auto old = documentView(); old && old != document) old->removeFromSuperview();
  documentView_ = document;
  if (document) addSubview(document);
  // The new document may be shorter, so the old scroll position is limited again.
  setBoundsOrigin(bounds().origin);
}

bool NSClipView::isFlipped() const {
  auto document = documentView();
  return document && document->isFlipped();
}

CGRect NSClipView::constrainBoundsRect(CGRect proposed) const {
  auto document = documentView();
  CGSize extent = document ? document->frame().size : CGSizeZero;
  CGSize clip = frame().size;
  return {{constrained(proposed.origin.x, extent.width, clip.width),
           constrained(proposed.origin.y, extent.height, clip.height)},
          clip};
}

void NSClipView::setBounds(CGRect bounds) { setBoundsOrigin(bounds.origin); }

void NSClipView::setBoundsOrigin(CGPoint origin) {
  CGPoint kept = constrainBoundsRect({origin, frame().size}).origin;
  if (kept == bounds().origin) return;
  NSView::setBoundsOrigin(kept);
  boundsDidChange();
}

void NSClipView::setFrame(CGRect frame) {
  bool resized = frame.size != this->frame().size;
  NSView::setFrame(frame);
  CGPoint kept = constrainBoundsRect(bounds()).origin;
  // Calls the base setter so that a resize posts once, below, and not twice.
  if (kept != bounds().origin) NSView::setBoundsOrigin(kept);
  if (auto document = documentView()) document->setNeedsLayout(true);
  if (resized) boundsDidChange();
}

void NSClipView::boundsDidChange() {
  if (postsBoundsChangedNotifications_)
    NotificationCenter::defaultCenter().post(NSViewBoundsDidChangeNotification, Value(shared_from_this()));
}

void NSClipView::scrollWheel(const NSEvent& event) {
  handledScrollEvents_.push_back(event);
  auto document = documentView();
  if (!document) return;
  // In a flipped document scrolled to y 50, a delta of 3 lines makes 30 points and moves the
  // origin to 20.
  CGFloat step = event.hasPreciseScrollingDeltas ? 1 : pointsPerLine;
  CGPoint origin = bounds().origin;
  // A positive delta moves towards the document's top (its left edge across).
  origin.y += (isFlipped() ? -1 : 1) * event.scrollingDeltaY * step;
  origin.x -= event.scrollingDeltaX * step;
  setBoundsOrigin(origin);
}

}  // namespace platform
