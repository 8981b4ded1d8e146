/*
 * Builds the HUD background as a layer-backed view with one visual-effect subview, which the
 * factory, the style setter and layout all reach through the same lazy accessor. The factory does
 * the layer and subview setup that the bare constructor leaves out.
 */
#include "Sources/QVHud/QVHudContentView.h"

#include "platform/quartzcore/CALayer.h"

namespace QVHud {

using platform::NSAppearance;

QVHudContentView::Ref QVHudContentView::make(platform::CGRect frame) {
  auto view = std::make_shared<QVHudContentView>(frame);
  view->setWantsLayer(true);
  view->layer()->setCornerRadius(10);
  // A backing layer masks to its bounds, so the corners round the effect view too.
  view->layer()->setMasksToBounds(true);
  view->addSubview(view->visualEffectView());
  return view;
}

QVHudContentView::QVHudContentView(platform::CGRect frame) : NSView(frame) {}

void QVHudContentView::setStyle(QVHudStyle style) {
  style_ = style;
  // Automatic is not resolved here: anything but dark gets vibrant light, so a caller that wants
  // contrast with the application passes the result of resolvedStyle.
  visualEffectView()->setAppearance(NSAppearance(style == QVHudStyle::dark ? platform::NSAppearanceNameVibrantDark
                                                                           : platform::NSAppearanceNameVibrantLight));
}

const platform::NSVisualEffectView::Ref& QVHudContentView::visualEffectView() {
  if (!visualEffectView_) {
    visualEffectView_ = std::make_shared<platform::NSVisualEffectView>();
    visualEffectView_->setState(platform::NSVisualEffectState::Active);
    visualEffectView_->setBlendingMode(platform::NSVisualEffectBlendingMode::WithinWindow);
    visualEffectView_->setAppearance(NSAppearance(platform::NSAppearanceNameVibrantDark));
  }
  return visualEffectView_;
}

void QVHudContentView::layout() {
  NSView::layout();
  // The subview's frame is in this view's coordinates, hence bounds() and not frame().
  visualEffectView()->setFrame(bounds());
}

}  // namespace QVHud
