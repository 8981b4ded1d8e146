/*
 * Checks geometry, display ID, built-in and main-screen queries against made-up screen layouts.
 * Each ScopedScreens replaces the screen list for its scope, so the screens must be fetched after
 * it is created.
 */
#include "Sources/NSScreen/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

ScreenDescription display(CGDirectDisplayID id, CGRect frame, bool builtin) {
  ScreenDescription description;
  description.displayID = id;
  description.frame = frame;
  description.builtin = builtin;
  return description;
}

TEST(ScreenGeometryTest, PartsOfTheFullFrame) {
  // The origin is off zero so that it has to enter the sums: the center is -100 + 800/2 = 300 and
  // 50 + 600/2 = 350, the far edges -100 + 800 = 700 and 50 + 600 = 650.
  ScopedScreens layout({display(1, CGRectMake(-100, 50, 800, 600), true)});
  NSScreen::ScreenGeometry geometry(*platform::NSScreen::screens()[0]);
  EXPECT_EQ(geometry.center(), (CGPoint{300, 350}));
  EXPECT_EQ(geometry.maxX(), 700);
  EXPECT_EQ(geometry.maxY(), 650);
  EXPECT_EQ(geometry.size(), (CGSize{800, 600}));
}

TEST(ScreenGeometryTest, AScreenWithoutANumberHasNoIDAndIsNotBuiltIn) {
  auto unnumbered = display(1, CGRectMake(0, 0, 800, 600), true);
  // Both screens are flagged built-in, so the false answers below come from the unusable number:
  // one is empty, the other is text instead of a number.
  unnumbered.screenNumber = Value();
  auto textual = display(2, CGRectMake(800, 0, 800, 600), true);
  textual.screenNumber = Value("2");
  ScopedScreens layout({unnumbered, textual});
  for (const auto& screen : platform::NSScreen::screens()) {
    EXPECT_EQ(NSScreen::displayID(*screen), std::nullopt);
    EXPECT_FALSE(NSScreen::isBuiltin(*screen));
  }
  EXPECT_EQ(NSScreen::builtinScreen(), nullptr);
}

TEST(ScreenGeometryTest, TheBuiltInScreenWhateverTheOrderAndNoneOnADesktop) {
  {
    // The built-in screen is second here, so taking the first screen would fail; the main screen
    // is the first one, built-in or not.
    ScopedScreens laptop({display(5, CGRectMake(0, 0, 1920, 1080), false), display(1, CGRectMake(1920, 0, 1440, 900), true)});
    auto screens = platform::NSScreen::screens();
    EXPECT_EQ(NSScreen::builtinScreen(), screens[1]);
    EXPECT_EQ(NSScreen::displayID(*screens[0]), 5u);
    EXPECT_TRUE(NSScreen::isMain(*screens[0]));
    EXPECT_FALSE(NSScreen::isMain(*screens[1]));
  }
  ScopedScreens desktop({display(5, CGRectMake(0, 0, 1920, 1080), false)});
  EXPECT_EQ(NSScreen::builtinScreen(), nullptr);
}

TEST(ScreenGeometryTest, NothingIsMainWithoutScreens) {
  // Fetched before the empty layout takes over, so there is still a screen object to ask about.
  auto kept = platform::NSScreen::screens();
  ScopedScreens none({});
  EXPECT_FALSE(NSScreen::isMain(*kept[0]));
}

}  // namespace
