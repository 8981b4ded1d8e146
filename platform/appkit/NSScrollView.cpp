/*
 * Places a clip view inside the scroll view, less the insets, and fills the background. The
 * document belongs to the clip view, and the setters that affect the layout end in tile(), which
 * also attaches the clip view if needed.
 */
#include "platform/appkit/NSScrollView.h"

#include <algorithm>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/StandardDrawing.h"

namespace platform {

NSScrollView::NSScrollView(CGRect frame) : NSView(frame), contentView_(std::make_shared<NSClipView>()) {}

void NSScrollView::setContentView(NSClipView::Ref contentView) {
  if (!contentView || contentView == contentView_) return;
  auto document = contentView_->documentView();
  // Detached from the old clip view before the new one takes it; the local reference carries the
  // document across.
  contentView_->setDocumentView(nullptr);
  contentView_->removeFromSuperview();
  contentView_ = std::move(contentView);
  addSubview(contentView_);
  if (document) contentView_->setDocumentView(document);
  tile();
}

void NSScrollView::setDocumentView(const NSView::Ref& document) {
  contentView_->setDocumentView(document);
  tile();
}

void NSScrollView::setContentInsets(NSEdgeInsets insets) {
  contentInsets_ = insets;
  tile();
}

void NSScrollView::setFrame(CGRect frame) {
  NSView::setFrame(frame);
  tile();
}

void NSScrollView::tile() {
  // The content view is added on first use: a scroll view made inside make_shared has no owner yet.
  if (contentView_->superview().get() != this) addSubview(contentView_);
  CGSize size = frame().size;
  // A width of 100 with side insets of 10 and 20 gives x 10 and width 70. Insets larger than the
  // frame give 0, not a negative size.
  CGRect area = CGRectMake(contentInsets_.left, contentInsets_.bottom,
                           std::max<CGFloat>(0, size.width - contentInsets_.left - contentInsets_.right),
                           std::max<CGFloat>(0, size.height - contentInsets_.top - contentInsets_.bottom));
  if (contentView_->frame() != area) contentView_->setFrame(area);
}

void NSScrollView::draw(CGRect /*dirtyRect*/) {
  // Without a background colour of its own, the view is filled with the standard control colour.
  if (!drawsBackground_ || !NSGraphicsContext::currentContext()) return;
  (backgroundColor_ ? backgroundColor_ : NSColor::colorWithCGColor(standardDrawing::controlColor()))->setFill();
  NSRectFill(bounds());
}

}  // namespace platform
