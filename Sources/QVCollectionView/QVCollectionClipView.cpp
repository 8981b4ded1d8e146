/*
 * Turns a wheel event into a horizontal shift of the clip view's bounds when scrollsHorizontally()
 * recognises the document's layout, and hands it to NSClipView otherwise. The horizontal path does
 * not reach the platform's handler, so it posts the live-scroll notification itself, with the
 * superview as its object.
 */
#include "Sources/QVCollectionView/QVCollectionClipView.h"

#include <array>
#include <cmath>

#include "platform/appkit/NSCollectionView.h"
#include "platform/appkit/NSScrollView.h"
#include "platform/foundation/NotificationCenter.h"

namespace QVCollectionView {

namespace {

// Points per unit of wheel delta: precise deltas are points already, a line is 20 points.
enum WheelKind { precise = 0, lineBased = 1 };
// Indexed by WheelKind, so the order must follow the enumerators' values.
constexpr std::array<platform::CGFloat, 2> stepFactors{1, 20};

bool scrollsHorizontally(const platform::NSView::Ref& document) {
  auto collection = std::dynamic_pointer_cast<platform::NSCollectionView>(document);
  if (!collection) return false;
  auto flow = std::dynamic_pointer_cast<platform::NSCollectionViewFlowLayout>(collection->collectionViewLayout());
  return flow && flow->scrollDirection() == platform::NSCollectionViewScrollDirection::Horizontal;
}

}  // namespace

void QVCollectionClipView::scrollWheel(const platform::NSEvent& event) {
  if (!scrollsHorizontally(documentView())) return NSClipView::scrollWheel(event);
  // The larger magnitude wins and a tie takes Y: X 2 with Y -5 gives -5.
  platform::CGFloat delta = std::fabs(event.scrollingDeltaX) > std::fabs(event.scrollingDeltaY) ? event.scrollingDeltaX
                                                                                                 : event.scrollingDeltaY;
  platform::CGFloat factor = stepFactors[event.hasPreciseScrollingDeltas ? precise : lineBased];
  platform::CGRect moved = bounds();
  // A line-based delta of -3 moves the origin 60 points right, a precise one 3 points.
  moved.origin.x -= delta * factor;
  setBounds(moved);
  platform::NotificationCenter::defaultCenter().post(platform::NSScrollViewDidLiveScrollNotification,
                                                     platform::Value(superview()));
}

}  // namespace QVCollectionView
