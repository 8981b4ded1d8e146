// The round window buttons in their looks, and the operate row over a window.
#include "Sources/QVWindowButton/QVWindowOperateView.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using QVWindowButton::QVWindowButtonType;
using platform::CGRectMake;

// One row per type; columns: inactive, active, hovered, and the minimise button in full screen.
Subject buttonLooks(const std::string& appearance) {
  // Array order is row order from the top: y grows upward in an unflipped view, so starting at 95
  // and dropping by 30 gives rows at 95, 65, 35 and 5. With a height of 14.5 the top row reaches
  // 109.5, inside the 120-point grid.
  const QVWindowButtonType types[] = {QVWindowButtonType::close, QVWindowButtonType::minimize,
                                      QVWindowButtonType::fullScreen, QVWindowButtonType::exitFullScreen};
  auto grid = std::make_shared<platform::NSView>(CGRectMake(0, 0, 130, 120));
  platform::CGFloat y = 95;
  for (auto type : types) {
    for (int column = 0; column < 4; ++column) {
      // The other three types leave this cell empty, so the grid holds 3 * 4 + 1 = 13 buttons.
      if (column == 3 && type != QVWindowButtonType::minimize) continue;
      auto button = QVWindowButton::QVWindowButton::make(type);
      button->setFrame(CGRectMake(5 + column * 32, y, 14.5, 14.5));
      // The states add up from left to right: column 1 is active, column 2 active and hovered,
      // column 3 active, hovered and in full screen.
      button->setIsActive(column >= 1);
      button->setIsHover(column >= 2);
      button->setIsWindowFullScreen(column == 3);
      grid->addSubview(button);
    }
    y -= 30;
  }
  auto page = backdrop(grid, {150, 130});
  page->setAppearance(platform::NSAppearance(appearance));
  return page;
}

Registration buttonEntry({
    "window-buttons",
    "Close, minimise, full screen and leave full screen: inactive, active, hovered; last the minimise button "
    "of a full-screen window, hovered.",
    {{"light", [] { return buttonLooks(platform::NSAppearanceNameAqua); }},
     {"dark", [] { return buttonLooks(platform::NSAppearanceNameDarkAqua); }}},
});

Subject operateRow(bool hovered) {
  auto window = platform::NSWindow::make(CGRectMake(100, 100, 220, 90), platform::NSWindowStyleMaskBorderless);
  window->makeKeyAndOrderFront(nullptr);
  auto row = QVWindowButton::QVWindowOperateView::make(
      {QVWindowButtonType::close, QVWindowButtonType::minimize, QVWindowButtonType::fullScreen});
  row->setFrameOrigin({12, 63});
  window->contentView()->addSubview(row);
  row->layout();
  // The cast is unchecked: it holds only while every direct subview of the row is a
  // QVWindowButton, so a subview of another type needs a filter here.
  for (const auto& view : row->subviews())
    std::static_pointer_cast<QVWindowButton::QVWindowButton>(view)->setIsActive(true);
  // The handler is called directly with an empty event, so the hovered state needs no real
  // pointer.
  if (hovered) row->mouseEntered(platform::NSEvent{});
  return window;
}

Registration rowEntry({
    "window-operate-row",
    "The operate row at the top left of a borderless window: idle, and with the pointer over it.",
    {{"idle", [] { return operateRow(false); }}, {"hovered", [] { return operateRow(true); }}},
});

}  // namespace

}  // namespace gallery
