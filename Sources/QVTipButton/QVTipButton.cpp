/*
 * Shows and hides a tip window as the pointer, keyboard focus, visibility and state of an image
 * button change. The ways in meet in presentTip() and the ways out in hideTip(), which also switch
 * the tint. tipWindow_ is set just while a tip is up, so it serves as the "shown" flag, and
 * currentTip() picks the text for both the window and accessibility.
 */
#include "Sources/QVTipButton/QVTipButton.h"

#include "Sources/QVTipButton/QVTipWindow.h"
#include "platform/appkit/NSTextColors.h"

namespace QVTipButton {

using namespace platform;

QVTipButton::Ref QVTipButton::make(NSImage::Ref image, std::optional<std::string> tooltip, NSImage::Ref alternateImage,
                                   std::optional<std::string> alternateTooltip, bool adjustAlternateImage,
                                   bool isBordered) {
  auto button = std::make_shared<QVTipButton>();
  button->setContentTintColor(NSSecondaryLabelColor());
  // Worked out before the moves below, which leave the alternate image pointer empty.
  bool toggles = alternateImage || alternateTooltip;
  button->setImage(std::move(image));
  button->setAlternateImage(std::move(alternateImage));
  button->setImageScaling(NSImageScaling::ProportionallyDown);
  button->setBordered(isBordered);
  button->tip_ = std::move(tooltip);
  button->alternateTip_ = std::move(alternateTooltip);
  button->adjustAlternateImage_ = adjustAlternateImage;
  if (toggles) {
    button->setButtonType(NSButtonType::Toggle);
    button->setState(NSControlStateValueOff);
  } else {
    button->setButtonType(NSButtonType::MomentaryPushIn);
  }
  return button;
}

// The parent window also holds its child windows, so a tip still up has to be detached and closed
// here.
QVTipButton::~QVTipButton() { hideTip(); }

void QVTipButton::setHidden(bool hidden) {
  NSButton::setHidden(hidden);
  hideTip();
}

void QVTipButton::setState(NSControlStateValue state) {
  NSButton::setState(state);
  if (tipWindow_) tipWindow_->setTip(currentTip().value_or(""));
  tintForShownTip();
}

bool QVTipButton::becomeFirstResponder() {
  presentTip();
  return NSButton::becomeFirstResponder();
}

bool QVTipButton::resignFirstResponder() {
  hideTip();
  return NSButton::resignFirstResponder();
}

std::optional<std::string> QVTipButton::accessibilityLabel() const { return currentTip(); }

void QVTipButton::removeFromSuperview() {
  // The tip finds its parent through its own window, so it can still be detached once the button
  // has left its superview.
  NSButton::removeFromSuperview();
  hideTip();
}

void QVTipButton::updateTrackingAreas() {
  NSButton::updateTrackingAreas();
  // The list is a copy, so removing areas does not disturb the loop.
  for (auto areas = trackingAreas(); const auto& area : areas) removeTrackingArea(area);
  // shared_from_this() needs the button to be owned by a shared_ptr already, as make() arranges.
  addTrackingArea(std::make_shared<NSTrackingArea>(bounds(), NSTrackingMouseEnteredAndExited | NSTrackingActiveAlways,
                                                   std::static_pointer_cast<NSResponder>(shared_from_this())));
  auto owner = window();
  if (!owner) return;
  // The button can move or shrink away from a resting pointer, so the position is tested here and
  // not left to an exit event.
  CGPoint pointer = convertPointFromView(owner->mouseLocationOutsideOfEventStream(), nullptr);
  if (!CGRectContainsPoint(bounds(), pointer)) hideTip();
}

void QVTipButton::mouseEntered(const NSEvent& /*event*/) { presentTip(); }

void QVTipButton::mouseExited(const NSEvent& /*event*/) { hideTip(); }

void QVTipButton::mouseCancelled(const NSEvent& /*event*/) { hideTip(); }

std::optional<std::string> QVTipButton::currentTip() const {
  if (state() != NSControlStateValueOn) return tip_;
  // With an alternate image and no alternate tip the on state has no tip; without that image it
  // falls back to the ordinary one.
  if (alternateImage()) return alternateTip_;
  return alternateTip_ ? alternateTip_ : tip_;
}

void QVTipButton::presentTip() {
  tintForShownTip();
  // The button's own switch decides when set, even to show tips while the process-wide one is off.
  if (!isShowTip_.value_or(showTip_)) return;
  auto text = currentTip();
  if (!text) return;
  // A window already up has its text from setState(), so it is just placed again.
  if (!tipWindow_) {
    tipWindow_ = QVTipWindow::make();
    tipWindow_->setTip(*text);
  }
  tipWindow_->showFor(*this);
}

void QVTipButton::hideTip() {
  setContentTintColor(adjustAlternateImage_ ? NSSecondaryLabelColor() : nullptr);
  // Repeated hides end here, so callers need not check whether a tip is up.
  if (!tipWindow_) return;
  // Dropped first: closing must not reach back into this button.
  auto window = std::move(tipWindow_);
  if (auto parent = window->parentWindow()) parent->removeChildWindow(window);
  window->close();
}

void QVTipButton::tintForShownTip() { setContentTintColor(adjustAlternateImage_ ? NSColor::controlAccentColor() : nullptr); }

}  // namespace QVTipButton
