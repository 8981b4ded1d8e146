#pragma once
// NSScrollView: a clip view (the content view) over a document view, with a border, content
// insets, an optional background and a scroller style. The content view fills the scroll view's
// bounds less the insets and follows every change of its frame. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/appkit/NSClipView.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSEdgeInsets.h"

namespace platform {

enum class NSBorderType { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };
enum class NSScrollerStyle { Legacy = 0, Overlay = 1 };

using NSAutoresizingMaskOptions = std::uint64_t;
inline constexpr NSAutoresizingMaskOptions NSViewNotSizable = 0;
inline constexpr NSAutoresizingMaskOptions NSViewWidthSizable = 2;
inline constexpr NSAutoresizingMaskOptions NSViewHeightSizable = 16;

// Posted by a scroll view's live scrolling, with the scroll view as the object.
inline constexpr const char* NSScrollViewDidLiveScrollNotification = "NSScrollViewDidLiveScrollNotification";

class NSScrollView : public NSView {
 public:
  using Ref = std::shared_ptr<NSScrollView>;
  QV_ACTION_CLASS(NSScrollView, NSView)

  explicit NSScrollView(CGRect frame = CGRectZero);

  // A null content view is ignored; the document moves to the new one.
  const NSClipView::Ref& contentView() const { return contentView_; }
  void setContentView(NSClipView::Ref contentView);
  NSView::Ref documentView() const { return contentView_->documentView(); }
  void setDocumentView(const NSView::Ref& document);
  CGSize contentSize() const { return contentView_->frame().size; }

  NSBorderType borderType() const { return borderType_; }
  void setBorderType(NSBorderType type) { borderType_ = type; }
  NSEdgeInsets contentInsets() const { return contentInsets_; }
  void setContentInsets(NSEdgeInsets insets);
  bool drawsBackground() const { return drawsBackground_; }
  void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
  NSColor::Ref backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(NSColor::Ref color) { backgroundColor_ = std::move(color); }
  // Whether scrollers are shown at all (the model draws none either way).
  bool hasVerticalScroller() const { return hasVerticalScroller_; }
  void setHasVerticalScroller(bool has) { hasVerticalScroller_ = has; }
  bool hasHorizontalScroller() const { return hasHorizontalScroller_; }
  void setHasHorizontalScroller(bool has) { hasHorizontalScroller_ = has; }
  NSScrollerStyle scrollerStyle() const { return scrollerStyle_; }
  void setScrollerStyle(NSScrollerStyle style) { scrollerStyle_ = style; }
  NSAutoresizingMaskOptions autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(NSAutoresizingMaskOptions mask) { autoresizingMask_ = mask; }

  void setFrame(CGRect frame) override;
  // Places the content view in the bounds less the insets.
  void tile();
  // The background when it draws one (see Snapshot.h).
  void draw(CGRect dirtyRect) override;

 private:
  NSClipView::Ref contentView_;
  NSBorderType borderType_ = NSBorderType::NoBorder;
  NSEdgeInsets contentInsets_;
  bool drawsBackground_ = true;
  NSColor::Ref backgroundColor_;
  bool hasVerticalScroller_ = true;
  bool hasHorizontalScroller_ = false;
  NSScrollerStyle scrollerStyle_ = NSScrollerStyle::Overlay;
  NSAutoresizingMaskOptions autoresizingMask_ = NSViewNotSizable;
};

}  // namespace platform
