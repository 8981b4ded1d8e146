#include "Sources/NSView/QVMouseTracker.h"

#include "platform/foundation/CallCopy.h"

namespace NSView {

QVMouseTracker::QVMouseTracker(const std::shared_ptr<platform::NSView>& view, platform::NSTrackingAreaOptions options,
                               MouseTrackingHandler handler)
    : view_(view), handler_(std::move(handler)), options_(options) {}

QVMouseTracker::~QVMouseTracker() { detach(); }

void QVMouseTracker::attach() {
  auto view = view_.lock();
  if (!view) return;
  // shared_from_this needs an owning shared_ptr, so attach cannot be called from the constructor.
  auto owner = std::static_pointer_cast<platform::NSResponder>(shared_from_this());
  trackingArea_ = std::make_shared<platform::NSTrackingArea>(platform::CGRectZero, options_, owner);
  view->addTrackingArea(trackingArea_);
}

void QVMouseTracker::detach() {
  if (trackingArea_) {
    if (auto view = view_.lock()) view->removeTrackingArea(trackingArea_);
    trackingArea_.reset();
  }
  // Without the closure, late events are ignored.
  handler_ = nullptr;
}

void QVMouseTracker::forward(QVMouseTrackingPhase phase, const platform::NSEvent& event) {
  auto view = view_.lock();
  if (view && handler_) platform::callCopy(handler_, *view, phase, event);
}

}  // namespace NSView
