/*
 * Checks the display list behind NSScreen, first the default layout and then layouts that a test
 * puts in its place. ScopedScreens objects nest like a stack: screens() and mainScreen() answer
 * from the innermost one alive, and its destruction brings back the layout before it.
 */
#include "platform/appkit/NSScreen.h"

#include <gtest/gtest.h>

#include "tests/support/GeometryPrinting.h"

namespace platform {
namespace {

TEST(NSScreen, TheMachineHasOneBuiltInRetinaDisplay) {
  auto screens = NSScreen::screens();
  ASSERT_EQ(screens.size(), 1U);
  EXPECT_EQ(screens[0], NSScreen::mainScreen());
  // Repeated calls have to hand out the same screen object, not an equal copy.
  EXPECT_EQ(screens[0], NSScreen::screens()[0]);
  EXPECT_EQ(screens[0]->frame(), CGRectMake(0, 0, 1440, 900));
  // 900 - 876 = 24 points are kept free at the top, since the origin stays at y 0.
  EXPECT_EQ(screens[0]->visibleFrame(), CGRectMake(0, 0, 1440, 876));
  EXPECT_EQ(screens[0]->backingScaleFactor(), 2.0);
  EXPECT_EQ(screens[0]->localizedName(), "Built-in Retina Display");
}

TEST(NSScreen, TestsLayOutTheirOwnDisplaysForAScope) {
  auto builtIn = NSScreen::mainScreen();
  {
    ScreenDescription external{7, CGRectMake(0, 0, 2560, 1440), std::nullopt, 1.0, "Studio"};
    ScreenDescription left{8, CGRectMake(-1920, 0, 1920, 1080), std::nullopt, 2.0, "Left"};
    ScopedScreens layout({external, left});
    auto screens = NSScreen::screens();
    ASSERT_EQ(screens.size(), 2U);
    EXPECT_EQ(NSScreen::mainScreen(), screens[0]);
    EXPECT_EQ(screens[0]->displayID(), 7U);
    EXPECT_EQ(screens[0]->backingScaleFactor(), 1.0);
    // Described without a visible frame, a display offers its whole frame.
    EXPECT_EQ(screens[1]->visibleFrame(), CGRectMake(-1920, 0, 1920, 1080));
    {
      ScopedScreens none({});
      EXPECT_TRUE(NSScreen::screens().empty());
      EXPECT_FALSE(NSScreen::mainScreen());
    }
    EXPECT_EQ(NSScreen::mainScreen(), screens[0]);
  }
  EXPECT_EQ(NSScreen::mainScreen(), builtIn);
}

}  // namespace
}  // namespace platform
