#pragma once
// NSClipView: the visible part of a scroll view's document view. Its bounds origin is where the
// document is scrolled to, kept inside the document: from 0 to the document's extent less the clip
// view's, 0 along an axis where the document is shorter. With postsBoundsChangedNotifications on,
// every change of the bounds (a scroll by any means, a resize) posts
// NSViewBoundsDidChangeNotification with the clip view as the object, on the default centre.
//
// Its own wheel handling scrolls the document by the vertical delta along y and the horizontal one
// along x (precise deltas in points, else 10 points a line), kept inside the document; it posts
// nothing else. Each event it handles is kept for tests.

#include <memory>
#include <vector>

#include "platform/appkit/NSView.h"

namespace platform {

inline constexpr const char* NSViewBoundsDidChangeNotification = "NSViewBoundsDidChangeNotification";

class NSClipView : public NSView {
 public:
  using Ref = std::shared_ptr<NSClipView>;
  QV_ACTION_CLASS(NSClipView, NSView)

  // A clip view shows only its bounds of the document.
  explicit NSClipView(CGRect frame = CGRectZero) : NSView(frame) { setClipsToBounds(true); }

  // The document becomes the clip view's only subview (none: no document).
  NSView::Ref documentView() const { return documentView_.lock(); }
  void setDocumentView(const NSView::Ref& document);

  bool postsBoundsChangedNotifications() const { return postsBoundsChangedNotifications_; }
  void setPostsBoundsChangedNotifications(bool posts) { postsBoundsChangedNotifications_ = posts; }

  // The origin is constrained to the document; the size stays the frame's.
  void setBounds(CGRect bounds);
  void setBoundsOrigin(CGPoint origin);
  void scrollToPoint(CGPoint point) { setBoundsOrigin(point); }
  // The rectangle moved inside the document, as setBounds keeps it.
  CGRect constrainBoundsRect(CGRect proposed) const;
  void setFrame(CGRect frame) override;
  bool isFlipped() const override;

  void scrollWheel(const NSEvent& event) override;
  const std::vector<NSEvent>& handledScrollEvents() const { return handledScrollEvents_; }

 private:
  void boundsDidChange();

  std::weak_ptr<NSView> documentView_;
  bool postsBoundsChangedNotifications_ = false;
  std::vector<NSEvent> handledScrollEvents_;
};

}  // namespace platform
