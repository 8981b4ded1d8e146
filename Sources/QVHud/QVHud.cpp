/*
 * Builds, updates and hides HUD windows. The static calls prepare a view and pass it to show,
 * which links the target, overlay and HUD, lays the HUD out and may schedule its hide. The member
 * calls change the content of an existing HUD and lay it out again. Timed and direct hides end in
 * hideHUD, which takes the chain apart before running the completion handler.
 */
#include "Sources/QVHud/QVHud.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSProgressIndicator.h"
#include "platform/dispatch/DispatchQueue.h"

namespace QVHud {

namespace {

using platform::CGFloat;
using platform::CGRectMake;
using platform::NSWindow;
using Window = QVHud::Window;

constexpr CGFloat markSide = 40;
// Text wraps at this width, so a label alone asks for at most 260 + 2 * 20 = 300 points; a HUD
// gets wider only through its custom view or its height.
constexpr CGFloat labelWidth = 260;
constexpr CGFloat margin = 20;
constexpr platform::NSWindowStyleMask hudStyleMask =
    platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskFullSizeContentView;

// The result is null when no window is given and the application has no key window, so callers
// must check it.
Window targetOr(const Window& window) { return window ? window : platform::NSApplication::shared().keyWindow(); }

// Borderless, black at 0.001 opacity (not clear, so that it takes the clicks), over the target.
Window makeOverlay(const NSWindow& target) {
  auto overlay = NSWindow::make(platform::CGRectZero, platform::NSWindowStyleMaskBorderless);
  overlay->setBackgroundColor(platform::NSColor::colorWithWhite(0, 0.001));
  overlay->setLevel(platform::NSPopUpMenuWindowLevel);
  overlay->setMovable(false);
  // The shared pointers own the window, so closing it must not release it as well.
  overlay->setReleasedWhenClosed(false);
  // The frame is copied once; after that the overlay follows the target's moves as its child
  // window.
  overlay->setFrame(target.frame(), true);
  return overlay;
}

// Expects a resolved style, as setStyle passes it; anything but dark gives black text.
platform::NSColor::Ref textColourFor(QVHudStyle style) {
  return style == QVHudStyle::dark ? platform::NSColor::whiteColor() : platform::NSColor::blackColor();
}

}  // namespace

// Built on first use and returned by reference, so callers edit the shared settings in place. Font
// and movability are read while a HUD is made, so later changes to them leave existing HUDs alone.
QVHudConfig& QVHud::config() {
  static QVHudConfig shared;
  return shared;
}

QVHud::QVHud(Passkey)
    : QVHudWindow(platform::CGRectZero, hudStyleMask, platform::NSBackingStoreType::Buffered, true),
      hudView_(QVHudContentView::make()),
      textLabel_(platform::NSTextField::wrappingLabelWithString("")) {
  textLabel_->setFont(config().textFont ? config().textFont : platform::NSFont::systemFontOfSize(16));
  textLabel_->setPreferredMaxLayoutWidth(labelWidth);
  textLabel_->setMaximumNumberOfLines(100);
  textLabel_->setTextColor(platform::NSColor::whiteColor());
  textLabel_->setAlignment(platform::NSTextAlignment::Center);
}

// Set-up runs after construction because the drag monitor needs me(), and shared_from_this works
// only once a shared pointer owns the object.
QVHud::Ref QVHud::make() {
  auto hud = NSWindow::makeWindow<QVHud>(Passkey{});
  hud->setUp();
  return hud;
}

void QVHud::setUp() {
  // The window itself draws no background, so only the content view is seen.
  setBackgroundColor(platform::NSColor::clearColor());
  setOpaque(false);
  setLevel(platform::NSPopUpMenuWindowLevel);
  setReleasedWhenClosed(false);
  setTitlebarAppearsTransparent(true);
  contentView()->addSubview(hudView_);
  hudView_->addSubview(textLabel_);
  if (config().movable) installDragMonitor();
}

QVHud::~QVHud() {
  if (monitor_) platform::EventMonitor::removeMonitor(monitor_);
}

QVHud::Ref QVHud::me() { return std::static_pointer_cast<QVHud>(shared_from_this()); }

// The resolved value is what gets stored, so a HUD given an automatic style does not follow a
// later change of appearance.
void QVHud::setStyle(QVHudStyle style) {
  style_ = style == QVHudStyle::automatic ? resolvedStyle(style) : style;
  hudView_->setStyle(style_);
  textLabel_->setTextColor(textColourFor(style_));
}

// Showing.

QVHud::Ref QVHud::show(const platform::NSView::Ref& view, const std::string& text, const Window& window,
                       std::optional<double> hideAfter, CompletionHandler completion) {
  auto target = targetOr(window);
  // Without a target the caller still gets a HUD, so the result needs no null check, but the view,
  // text and completion are dropped.
  if (!target) return make();
  auto overlay = makeOverlay(*target);
  target->addChildWindow(overlay, platform::NSWindowAbove);
  auto hud = make();
  hud->setStyle(config().style);
  // The HUD must be attached before updateLayout, which positions nothing without a parent window.
  overlay->addChildWindow(hud, platform::NSWindowAbove);
  hud->textLabel_->setStringValue(text);
  hud->completionHandler_ = std::move(completion);
  if (view) {
    hud->customView_ = view;
    hud->hudView_->addSubview(view);
  }
  hud->updateLayout();
  scheduleHide(hud, hideAfter);
  return hud;
}

platform::NSImageView::Ref QVHud::statusImageView(platform::NSInteger tag, QVHudStyle style) {
  auto imageView = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, markSide, markSide));
  // The tag comes first, because setStatusImage chooses the image by it.
  imageView->setTag(tag);
  setStatusImage(*imageView, style);
  return imageView;
}

QVHud::Ref QVHud::showSuccess(const std::string& text, const Window& window, std::optional<double> hideAfter,
                              CompletionHandler completion) {
  return show(statusImageView(successImageTag, config().style), text, window, hideAfter, std::move(completion));
}

QVHud::Ref QVHud::showError(const std::string& text, const Window& window, std::optional<double> hideAfter,
                            CompletionHandler completion) {
  return show(statusImageView(errorImageTag, config().style), text, window, hideAfter, std::move(completion));
}

QVHud::Ref QVHud::showText(const std::string& text, const Window& window, std::optional<double> hideAfter,
                           CompletionHandler completion) {
  return show(nullptr, text, window, hideAfter, std::move(completion));
}

QVHud::Ref QVHud::showLoading(const std::string& text, const Window& window) {
  auto spinner = std::make_shared<platform::NSProgressIndicator>(CGRectMake(0, 0, markSide, markSide));
  spinner->setStyle(platform::NSProgressIndicatorStyle::Spinning);
  if (auto filter = spinnerTintFilter(config().style)) spinner->setContentFilters({filter});
  spinner->startAnimation(nullptr);
  // The negative delay makes scheduleHide do nothing, so the spinner stays until someone hides it.
  return show(spinner, text, window, -1, nullptr);
}

QVHud::Ref QVHud::showProgress(float progress, const std::optional<std::string>& text, const Window& window) {
  auto ring = std::make_shared<QVHudProgressView>(CGRectMake(0, 0, markSide, markSide));
  ring->setStyle(resolvedStyle(config().style));
  ring->setNeedsDisplay(true);
  // Progress is set before progressText is read below, so the default text shows the new value.
  ring->setProgress(progress);
  return show(ring, text.value_or(ring->progressText()), window, -1, nullptr);
}

QVHud::Ref QVHud::showCustomView(const platform::NSView::Ref& view, const std::string& text, const Window& window,
                                 std::optional<double> hideAfter, CompletionHandler completion) {
  return show(view, text, window, hideAfter, std::move(completion));
}

// Hiding.

void QVHud::scheduleHide(const Ref& hud, std::optional<double> delay) {
  // An infinite delay never ends; a delay that is not a number is no delay.
  if (!delay || !(*delay >= 0) || std::isinf(*delay)) return;
  // The block holds the HUD strongly, so one that nobody else keeps lives until its hide. A delay
  // of 0 also goes through the queue and does not hide within this call.
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(*delay), [hud] { hideHUD(hud); });
}

// Detaches the overlay from the target and the HUD from the overlay, closes both and runs the
// handler last, when the windows are already gone. A HUD without a parent is just closed, and its
// handler still runs.
void QVHud::hideHUD(const Ref& hud) {
  if (!hud) return;
  auto keep = hud;  // closing may let the application's list go of it
  if (auto overlay = hud->parentWindow()) {
    if (auto target = overlay->parentWindow()) target->removeChildWindow(overlay);
    overlay->removeChildWindow(hud);
    overlay->close();
  }
  hud->close();
  if (hud->completionHandler_) {
    auto handler = hud->completionHandler_;  // the handler may replace itself
    handler();
  }
}

void QVHud::hideHUDForWindow(const Window& window) {
  auto target = targetOr(window);
  if (target) hideChildren(*target);
}

void QVHud::hideChildren(const NSWindow& window) {
  auto children = window.childWindows();  // hiding changes the list
  for (const auto& child : children) {
    // The overlay is itself a plain child window, so a HUD is reached one level further down,
    // through the recursion.
    if (auto hud = std::dynamic_pointer_cast<QVHud>(child))
      hideHUD(hud);
    else
      hideChildren(*child);
  }
}

// Without a delay the handler runs before this returns; with a delay of 0 it runs later, from the
// main queue.
void QVHud::hide(std::optional<double> after, CompletionHandler completion) {
  completionHandler_ = std::move(completion);
  if (after && *after >= 0)
    scheduleHide(me(), after);
  else
    hideHUD(me());
}

// Updating a shown HUD.

void QVHud::replaceCustomView(const platform::NSView::Ref& view) {
  // Nothing is resized or moved here, so callers follow up with updateLayout.
  if (customView_) customView_->removeFromSuperview();
  customView_ = view;
  if (view) hudView_->addSubview(view);
}

// Changes the text alone; the custom view, the completion handler and any pending hide stay as
// they are.
void QVHud::showLoading(const std::string& text) {
  textLabel_->setStringValue(text);
  updateLayout();
}

void QVHud::showText(const std::string& text, std::optional<double> hideAfter, CompletionHandler completion) {
  replaceCustomView(nullptr);
  textLabel_->setStringValue(text);
  // Replaces the previous handler, and the default argument clears it.
  completionHandler_ = std::move(completion);
  updateLayout();
  scheduleHide(me(), hideAfter);
}

void QVHud::showStatus(platform::NSInteger tag, const std::string& text, std::optional<double> hideAfter,
                       CompletionHandler completion) {
  // Uses the HUD's own style, not the configured one, so the mark matches the colours already on
  // show.
  replaceCustomView(statusImageView(tag, style_));
  textLabel_->setStringValue(text);
  completionHandler_ = std::move(completion);
  updateLayout();
  scheduleHide(me(), hideAfter);
}

void QVHud::showSuccess(const std::string& text, std::optional<double> hideAfter, CompletionHandler completion) {
  showStatus(successImageTag, text, hideAfter, std::move(completion));
}

void QVHud::showError(const std::string& text, std::optional<double> hideAfter, CompletionHandler completion) {
  showStatus(errorImageTag, text, hideAfter, std::move(completion));
}

void QVHud::showProgress(float progress, const std::optional<std::string>& text) {
  // The cast gives null both for a missing view and for one of another kind, and a new ring is
  // then made.
  auto ring = std::dynamic_pointer_cast<QVHudProgressView>(customView_);
  if (!ring) {
    ring = std::make_shared<QVHudProgressView>(CGRectMake(0, 0, markSide, markSide));
    ring->setStyle(style_);
    ring->setNeedsDisplay(true);
  }
  ring->setProgress(progress);
  // A reused ring stays in the view tree; only a new one takes the old view's place.
  if (ring != customView_) replaceCustomView(ring);
  textLabel_->setStringValue(text.value_or(ring->progressText()));
  updateLayout();
}

// Layout: 20-point margins and a 20-point gap, never narrower than tall, centred on the overlay.

void QVHud::updateLayout() {
  // Empty text counts as zero size, so neither the label nor the gap adds height.
  platform::CGSize label = textLabel_->stringValue().empty()
                               ? platform::CGSizeZero
                               : textLabel_->sizeThatFits({labelWidth, std::numeric_limits<CGFloat>::max()});
  textLabel_->setFrameSize(label);
  auto overlay = parentWindow();
  if (!overlay) return;
  CGFloat width = 0;
  CGFloat height = 0;
  if (customView_) {
    platform::CGSize custom = customView_->frame().size;
    // With a 40 by 40 mark and a 100 by 20 label, the height is 20 + 20 + 40 + 40 = 120 and the
    // width max(100 + 40, 120) = 140. The mark goes to (50, 20) and the label to (20, 80), which
    // leaves 20 points after it.
    height = (label.height > 0 ? label.height + margin : 0) + custom.height + 2 * margin;
    width = std::max(std::max(label.width, custom.width) + 2 * margin, height);
    customView_->setFrameOrigin({(width - custom.width) / 2, margin});
    textLabel_->setFrameOrigin({(width - label.width) / 2, custom.height + 2 * margin});
  } else {
    height = label.height + 2 * margin;
    // A 100 by 20 label alone gives a HUD 140 wide and 60 high.
    width = std::max(label.width + 2 * margin, height);
    textLabel_->setFrameOrigin({margin, margin});
  }
  hudView_->setFrameSize({width, height});
  platform::CGRect around = overlay->frame();
  // Centres on the overlay in screen coordinates: a 140 by 120 HUD over an 800 by 600 overlay at
  // (100, 100) gets the origin (430, 340).
  setFrame(CGRectMake(around.origin.x + (around.size.width - width) / 2,
                      around.origin.y + (around.size.height - height) / 2, width, height),
           true);
  hudView_->setFrameOrigin({0, 0});
  hudView_->setNeedsLayout(true);
  // Lays out the subviews now, so they match the new size before this returns.
  hudView_->layoutSubtreeIfNeeded();
}

// Dragging the HUD or its overlay moves the covered window, and the chain follows.

void QVHud::installDragMonitor() {
  // A strong capture would let the monitor keep the HUD alive, and the destructor that removes the
  // monitor would not run.
  std::weak_ptr<QVHud> weak = me();
  monitor_ = platform::EventMonitor::addLocalMonitorForEvents(
      platform::NSEventMaskFromType(platform::NSEventType::LeftMouseDragged),
      [weak](const platform::NSEvent& event) -> std::optional<platform::NSEvent> {
        auto hud = weak.lock();
        auto window = event.windowRef();
        if (!hud || !window) return event;
        auto overlay = hud->parentWindow();
        // Drags in other windows are none of this HUD's business. Every path returns the event, so
        // normal handling goes on.
        if (window != overlay && window != hud) return event;
        auto target = overlay ? overlay->parentWindow() : nullptr;
        if (!target || !target->isMovable()) return event;
        platform::CGPoint origin = target->frame().origin;
        // deltaY grows downwards while window origins grow upwards, hence the minus: a drag 5
        // right and 3 down takes (200, 300) to (205, 297).
        target->setFrameOrigin({origin.x + event.deltaX, origin.y - event.deltaY});
        return event;
      });
}

}  // namespace QVHud
