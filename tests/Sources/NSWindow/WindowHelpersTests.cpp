/*
 * Checks the factory for windows with a clear background and the frame helper for windows. The
 * window helper computes edges and centres like the one for views, with bottom as y plus height,
 * but passes on every assignment, even one that changes nothing.
 */
#include "Sources/NSWindow/WindowHelpers.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRectMake;

TEST(WindowHelpers, AClearBackgroundWindowShowsOnlyItsContent) {
  platform::UIDriver driver;
  // Run with and without a title bar, since the factory must keep the style it is given and work
  // with either.
  for (auto style : {platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
                         platform::NSWindowStyleMaskFullSizeContentView,
                     platform::NSWindowStyleMaskBorderless}) {
    auto window = NSWindow::clearBackground(CGRectMake(10, 10, 200, 100), style);
    EXPECT_EQ(window->styleMask(), style);
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    EXPECT_EQ(window->titleVisibility(), platform::NSWindowTitleVisibility::Hidden);
    for (auto which : {platform::NSWindowButton::Close, platform::NSWindowButton::Miniaturize, platform::NSWindowButton::Zoom}) {
      auto button = window->standardWindowButton(which);
      // A borderless window has no standard buttons, so the factory has to accept null here; a
      // titled one has all three, hidden.
      EXPECT_EQ(button != nullptr, (style & platform::NSWindowStyleMaskTitled) != 0);
      if (button) {
        EXPECT_TRUE(button->isHidden());
      }
    }
    EXPECT_TRUE(window->backgroundColor()->isEqual(*platform::NSColor::clearColor()));
    EXPECT_FALSE(window->isOpaque());
    EXPECT_TRUE(window->isMovableByWindowBackground());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->backingType(), platform::NSBackingStoreType::Buffered);
  }
}

TEST(WindowHelpers, EverySetterSendsTheFrameWithoutThreshold) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(100, 100, 400, 300), platform::NSWindowStyleMaskBorderless);
  auto frame = NSWindow::frame(*window);
  EXPECT_EQ(frame.center(), (platform::CGPoint{300, 250}));
  EXPECT_EQ(frame.bottom(), 400);
  auto before = window->setFrameCount();
  // Assigns the width it already has and still expects one more setFrame.
  frame.setWidth(frame.width());
  EXPECT_EQ(window->setFrameCount(), before + 1);
  // The setters move the window and keep its size: 500 - 400 / 2 = 300 for x, then 500 - 300 = 200
  // for y.
  frame.setCenterX(500);
  EXPECT_EQ(window->frame(), CGRectMake(300, 100, 400, 300));
  frame.setBottom(500);
  EXPECT_EQ(window->frame(), CGRectMake(300, 200, 400, 300));
  // Keeps the origin, so it is the bottom edge that moves, to 300.
  frame.setHeight(100);
  EXPECT_EQ(window->frame(), CGRectMake(300, 200, 400, 100));
  frame.setCenter({0, 0});
  EXPECT_EQ(window->frame(), CGRectMake(-200, -50, 400, 100));
  // 10 - 400 = -390; positions off the screen are not clamped.
  frame.setRight(10);
  EXPECT_EQ(window->frame().origin.x, -390);
  EXPECT_EQ(frame.centerPoint(), (platform::CGPoint{200, 50}));
}

}  // namespace
