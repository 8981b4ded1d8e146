/*
 * Builds a row of round window buttons from a list of types and carries out the window operation
 * of the one clicked. Setting the types rebuilds the subviews and the row's width, and layout then
 * places the buttons from left to right. The subviews are the only record of the buttons, so
 * lookup, hover and layout all walk them. A click arrives through the registered action, works on
 * the window and then reports the type to operateHandler_.
 */
#include "Sources/QVWindowButton/QVWindowOperateView.h"

#include "platform/appkit/NSWindow.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/CallCopy.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVWindowButton {

namespace {

constexpr double rowHeight = 15;
constexpr double clickSettleSeconds = 0.2;
constexpr double fullScreenCheckSeconds = 0.5;

bool isAtLeastMacOS26() {
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({26, 0, 0});
}

void afterSeconds(double seconds, std::function<void()> step) {
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(seconds), std::move(step));
}

platform::SEL clickAction() {
  static const platform::SEL selector = platform::NSSelectorFromString("opreateButtonClicked:");
  return selector;
}

}  // namespace

QVWindowOperateView::QVWindowOperateView(platform::CGRect frame)
    : NSView(frame), buttonWH_(isAtLeastMacOS26() ? 14.5 : 13), buttonMargin_(isAtLeastMacOS26() ? 9 : 7.5) {
  // The action belongs to the class, not to an instance, so only the first view made registers it.
  static bool registered = false;
  if (registered) return;
  registered = true;
  classActions().addAction(clickAction(), [](platform::Object& receiver, const platform::ObjectRef& sender) {
    // A sender of another class becomes null here, and the handler ignores null.
    static_cast<QVWindowOperateView&>(receiver).opreateButtonClicked(std::dynamic_pointer_cast<QVWindowButton>(sender));
  });
}

// The buttons are added after construction because addBtns() calls shared_from_this(), which needs
// a shared owner to exist already.
QVWindowOperateView::Ref QVWindowOperateView::make(std::vector<QVWindowButtonType> buttonTypes) {
  auto view = make(platform::CGRectZero);
  view->buttonTypes_ = std::move(buttonTypes);
  view->addBtns();
  return view;
}

QVWindowOperateView::Ref QVWindowOperateView::make(platform::CGRect frame) {
  return std::make_shared<QVWindowOperateView>(frame);
}

// No list removes the buttons and keeps the frame; an empty list also shrinks the width to 0.
void QVWindowOperateView::setButtonTypes(std::optional<std::vector<QVWindowButtonType>> types) {
  buttonTypes_ = std::move(types);
  addBtns();
}

std::vector<QVWindowButton::Ref> QVWindowOperateView::buttons() const {
  std::vector<QVWindowButton::Ref> found;
  for (const auto& view : subviews())
    if (auto button = std::dynamic_pointer_cast<QVWindowButton>(view)) found.push_back(button);
  return found;
}

QVWindowButton::Ref QVWindowOperateView::button(QVWindowButtonType type) const {
  for (const auto& candidate : buttons())
    if (candidate->buttonType() == type) return candidate;
  return nullptr;
}

void QVWindowOperateView::addBtns() {
  // Iterates over a copy, since removing a view changes the list of subviews.
  auto old = subviews();
  for (const auto& view : old) view->removeFromSuperview();
  if (!buttonTypes_) return;
  for (auto type : *buttonTypes_) {
    // An exit button comes only from switching a fullScreen one, in checkFullScreen() or after a
    // click.
    if (type == QVWindowButtonType::exitFullScreen) continue;
    auto button = QVWindowButton::make(type);
    // The row tracks the pointer for its buttons, so that all symbols appear together.
    button->setIgnoreMouseHover(true);
    button->setTarget(shared_from_this());
    button->setAction(clickAction());
    addSubview(button);
  }
  // Close, minimise and full screen at 13 points with 7.5 between them give 20.5 * 3 - 7.5 = 54.
  const double count = static_cast<double>(buttonTypes_->size());
  auto frame = this->frame();
  // The margins go between the buttons: an empty row has no width at all.
  frame.size = {count == 0 ? 0 : (buttonWH_ + buttonMargin_) * count - buttonMargin_, rowHeight};
  setFrame(frame);
}

void QVWindowOperateView::layout() {
  NSView::layout();
  // Centres the buttons vertically: in a height of 15, a 13-point button starts at y = 1, and
  // three start at x = 0, 20.5 and 41.
  const double y = (bounds().size.height - buttonWH_) * 0.5;
  double x = 0;
  for (const auto& button : buttons()) {
    auto frame = platform::CGRectMake(x, y, buttonWH_, buttonWH_);
    button->setFrame(frame);
    x = platform::CGRectGetMaxX(frame) + buttonMargin_;
  }
}

void QVWindowOperateView::updateTrackingAreas() {
  NSView::updateTrackingAreas();
  // An area keeps the rectangle it was made with, so the old ones are replaced by one with the
  // current bounds.
  auto areas = trackingAreas();
  for (const auto& area : areas) removeTrackingArea(area);
  addTrackingArea(std::make_shared<platform::NSTrackingArea>(
      bounds(), platform::NSTrackingMouseEnteredAndExited | platform::NSTrackingActiveAlways,
      std::static_pointer_cast<platform::NSResponder>(shared_from_this())));
}

void QVWindowOperateView::setHoverOfButtons(bool hover) {
  for (const auto& button : buttons()) button->setIsHover(hover);
}

void QVWindowOperateView::mouseEntered(const platform::NSEvent& /*event*/) { setHoverOfButtons(true); }

void QVWindowOperateView::mouseExited(const platform::NSEvent& /*event*/) { setHoverOfButtons(false); }

void QVWindowOperateView::viewDidMoveToWindow() {
  NSView::viewDidMoveToWindow();
  auto self = std::static_pointer_cast<QVWindowOperateView>(shared_from_this());
  // The window is looked up when the delay ends, so a view taken out of its window meanwhile does
  // nothing.
  afterSeconds(fullScreenCheckSeconds, [self] { self->checkFullScreen(); });
}

void QVWindowOperateView::checkFullScreen() {
  auto home = window();
  if (!home || !(home->styleMask() & platform::NSWindowStyleMaskFullScreen)) return;
  if (auto fullScreen = button(QVWindowButtonType::fullScreen)) fullScreen->setButtonType(QVWindowButtonType::exitFullScreen);
}

void QVWindowOperateView::opreateButtonClicked(const QVWindowButton::Ref& sender) {
  if (!sender) return;
  auto home = window();
  switch (sender->buttonType()) {
    case QVWindowButtonType::close:
      if (home && home->sheetParent()) {
        // The sheet is ended on its parent first and closed only after the delay; the capture
        // keeps the window alive until then.
        home->sheetParent()->endSheet(home, platform::NSModalResponseStop);
        afterSeconds(clickSettleSeconds, [home] { home->close(); });
      } else if (home) {
        home->performClose(sender);
      }
      break;
    case QVWindowButtonType::minimize:
      if (home) home->performMiniaturize(sender);
      break;
    case QVWindowButtonType::fullScreen:
    case QVWindowButtonType::exitFullScreen: {
      if (home) home->toggleFullScreen(sender);
      const auto swapped = sender->buttonType() == QVWindowButtonType::fullScreen ? QVWindowButtonType::exitFullScreen
                                                                                   : QVWindowButtonType::fullScreen;
      afterSeconds(clickSettleSeconds, [sender, swapped] { sender->setButtonType(swapped); });
      break;
    }
  }
  setHoverOfButtons(false);
  // The type swap is still pending here, so a click on fullScreen reports fullScreen.
  if (operateHandler_) platform::callCopy(operateHandler_, sender->buttonType());
}

}  // namespace QVWindowButton
