/*
 * Presses, drags and releases the mouse on a control in a key window, and counts how often its
 * action is sent. The click handler installed by the fixture raises the count, which the tests
 * compare after each gesture. They also check how a press and the enabled state affect the
 * window's first responder.
 */
#include "Sources/QVControl/QVControl.h"

#include <gtest/gtest.h>

#include "Sources/NSControl/ClickHandler.h"
#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;

class QVControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = platform::NSWindow::make(CGRectMake(0, 0, 200, 200), platform::NSWindowStyleMaskTitled);
    control = std::make_shared<QVControl::QVControl>(CGRectMake(50, 50, 100, 40));
    window->contentView()->addSubview(control);
    window->makeKeyAndOrderFront(nullptr);
    NSControl::setClickedHandler(*control, [&](platform::NSControl&) { ++sent; });
  }
  platform::UIDriver driver;
  platform::NSWindow::Ref window;
  std::shared_ptr<QVControl::QVControl> control;
  int sent = 0;
};

TEST_F(QVControlTest, AClickEndingInsideSendsTheActionOnceAndOneEndingOutsideNone) {
  struct Case {
    const char* what;
    platform::CGPoint release;  // in the control's (flipped) coordinates
    int sent;
  };
  // The control is 100 by 40, and its area includes the left and top edges but not the right and
  // bottom ones: x 0 is inside and x 100 outside, y 0 is inside and y 40 outside.
  const Case cases[] = {
      {"released inside", {50, 20}, 1},
      {"dragged out and released outside", {150, 20}, 0},
      {"released on the left edge: inside", {0, 20}, 1},
      {"released on the top edge: inside", {50, 0}, 1},
      {"released on the right edge: outside", {100, 20}, 0},
      {"released on the bottom edge: outside", {50, 40}, 0},
  };
  for (const auto& c : cases) {
    sent = 0;
    driver.press(driver.screenPoint(*control));
    driver.drag(driver.screenPoint(*control, c.release));
    driver.release(driver.screenPoint(*control, c.release));
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

TEST_F(QVControlTest, APressInsideMakesItFirstResponderUnlessDisabled) {
  driver.press(driver.screenPoint(*control));
  driver.release(driver.screenPoint(*control));
  EXPECT_EQ(window->firstResponder(), control);
  // Hands first responder back to the window, so the next check can tell whether the disabled
  // control took it.
  window->makeFirstResponder(nullptr);
  control->setEnabled(false);
  driver.click(*control);
  EXPECT_EQ(window->firstResponder(), window);
  // The one action comes from the first, enabled click.
  EXPECT_EQ(sent, 1);
}

// The edge cases rely on this, since y 0 is the top edge only in flipped coordinates.
TEST_F(QVControlTest, ItIsFlipped) { EXPECT_TRUE(control->isFlipped()); }

}  // namespace
