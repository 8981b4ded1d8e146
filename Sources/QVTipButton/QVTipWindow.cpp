/*
 * Builds, sizes and places the small window that carries a tip. The label and its background view
 * are made on first use, and effectView() puts the label inside itself. setTip() must come before
 * showFor(), because placing the window uses the size that refresh() gave it. The window becomes a
 * child of the button's window and stays so until the button detaches it.
 */
#include "Sources/QVTipButton/QVTipWindow.h"

#include <algorithm>

#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSFont.h"
#include "platform/quartzcore/CALayer.h"

namespace QVTipButton {

using namespace platform;

namespace {

constexpr CGFloat labelInset = 3;
// Between the button's edge and the tip, and between the tip and a screen's side.
constexpr CGFloat gapToButton = 8;
constexpr CGFloat screenMargin = 5;

}  // namespace

QVTipWindow::Ref QVTipWindow::make() {
  auto window = makeWindow<QVTipWindow>();
  // Shared pointers own the window, so closing it must not release it as well.
  window->setReleasedWhenClosed(false);
  // The tip opens at the pointer, where it would otherwise take clicks meant for what lies
  // beneath.
  window->setIgnoresMouseEvents(true);
  window->setContentView(window->effectView());
  return window;
}

QVTipWindow::QVTipWindow()
    : NSWindow(CGRectZero, NSWindowStyleMaskBorderless, NSBackingStoreType::Buffered, true) {}

void QVTipWindow::setTip(std::string tip) {
  tip_ = std::move(tip);
  refresh();
}

// The order matters: the label is measured with its new text, then the background and the window
// follow. A label of 60 by 14 gives a window of 66 by 20.
void QVTipWindow::refresh() {
  const auto& label = titleLabel();
  label->setStringValue(tip_);
  label->sizeToFit();
  CGSize fitting = label->frame().size;
  effectView()->setFrame({0, 0, fitting.width + 2 * labelInset, fitting.height + 2 * labelInset});
  label->setFrameOrigin({labelInset, labelInset});
  setContentSize(effectView()->frame().size);
}

void QVTipWindow::showFor(const NSView& button) {
  auto window = button.window();
  if (!window) return;
  auto screen = window->screen();
  if (!screen) return;
  const auto& content = window->contentView();
  CGRect buttonRect = button.convertRectToView(button.bounds(), content.get());
  CGFloat x = window->convertPointFromScreen(NSEvent::mouseLocation()).x;
  // In a flipped content view 300 high, a button edge at 40 and a tip 20 high give 40 + 20 + 8 =
  // 68, which converts to 300 - 68 = 232. The tip then spans 232 to 252, 8 points below the
  // button's edge at 260.
  CGFloat y = CGRectGetMaxY(buttonRect) + frame().size.height + gapToButton;
  // The button's edge is in the content view's coordinates; reading it back as a window point
  // puts the tip below a button of a flipped content view and above one of an unflipped view.
  if (content) {
    CGPoint converted = content->convertPointFromView({x, y}, nullptr);
    x = converted.x;
    y = converted.y;
  }
  // Window coordinates become screen coordinates, which setFrameOrigin() expects.
  x += window->frame().origin.x;
  y += window->frame().origin.y;
  CGRect screenFrame = screen->frame();
  // On a screen from 0 to 1440 a tip 100 wide starts at 1335 at the most and at 5 at the least.
  // The left limit is applied last, so a tip too wide for the screen keeps its beginning visible.
  x = std::min(x, CGRectGetMaxX(screenFrame) - screenMargin - frame().size.width);
  x = std::max(x, CGRectGetMinX(screenFrame) + screenMargin);
  setFrameOrigin({x, y});
  // As a child window the tip is ordered in above its parent and moves along with it.
  window->addChildWindow(std::static_pointer_cast<NSWindow>(shared_from_this()), NSWindowAbove);
}

const NSTextField::Ref& QVTipWindow::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = NSTextField::labelWithString("");
    titleLabel_->setFont(NSFont::systemFontOfSize(11));
    titleLabel_->setAlignment(NSTextAlignment::Center);
  }
  return titleLabel_;
}

const NSVisualEffectView::Ref& QVTipWindow::effectView() {
  if (!effectView_) {
    effectView_ = std::make_shared<NSVisualEffectView>();
    effectView_->setBlendingMode(NSVisualEffectBlendingMode::BehindWindow);
    effectView_->setMaterial(NSVisualEffectMaterial::ToolTip);
    effectView_->setState(NSVisualEffectState::Active);
    // The layer exists only once the view is asked to have one, so this precedes the rim and
    // corner settings.
    effectView_->setWantsLayer(true);
    const auto& layer = effectView_->layer();
    layer->setMasksToBounds(true);
    layer->setCornerRadius(2);
    layer->setBorderColor(NSColor::systemGrayColor()->cgColor());
    layer->setBorderWidth(1);
    effectView_->addSubview(titleLabel());
  }
  return effectView_;
}

}  // namespace QVTipButton
