/*
 * Checks the flip of points and rectangles into a coordinate system with a bottom-left origin,
 * along with the screen metrics and the menu bar height. Each screen test installs a list of
 * simulated displays for its scope. The flip depends on the display whose frame starts at the
 * origin, whereas the metrics come from the first one listed, so the layouts are chosen to tell
 * the two apart.
 */
#include "Sources/QVKit/ScreenMetrics.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSScreen.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using namespace platform;

ScreenDescription display(CGDirectDisplayID id, CGRect frame, CGFloat scale = 2.0) {
  return {id, frame, std::nullopt, scale, "Display " + std::to_string(id)};
}

TEST(ScreenMetrics, OneDisplayFlipsAroundItsHeight) {
  ScopedScreens screens({display(1, CGRectMake(0, 0, 1440, 900))});
  // A point maps to height - y, so the top edge at 0 becomes 900 and 900 becomes 0; x is kept.
  EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGPointMake(100, 0)), CGPointMake(100, 900));
  EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGPointMake(100, 900)), CGPointMake(100, 0));
  // A rectangle is anchored at its lower edge after the flip, so its own height comes off too: 900
  // - 20 - 200 = 680.
  EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGRectMake(10, 20, 300, 200)), CGRectMake(10, 680, 300, 200));
  EXPECT_EQ(QVKit::kScreenScale(), 2.0);
  EXPECT_EQ(QVKit::kScreenWidth(), 1440);
  EXPECT_EQ(QVKit::kScreenHeight(), 900);
}

TEST(ScreenMetrics, OnlyTheScreenAtTheOriginCounts) {
  // A display to the left of the primary one, listed first, and one above it.
  ScopedScreens screens({display(2, CGRectMake(-1920, 0, 1920, 1080), 1.0), display(1, CGRectMake(0, 0, 1440, 900)),
                         display(3, CGRectMake(0, 900, 2560, 1440), 1.0)});
  // 900 - 100 = 800. The height of the first listed display would give 980, and the combined
  // height of the stacked displays more still.
  EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGPointMake(-500, 100)), CGPointMake(-500, 800));
  EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGRectMake(10, 20, 300, 200)), CGRectMake(10, 680, 300, 200));
  // The metrics are the main screen's, which is the first listed.
  EXPECT_EQ(QVKit::kScreenScale(), 1.0);
  EXPECT_EQ(QVKit::kScreenWidth(), 1920);
  EXPECT_EQ(QVKit::kScreenHeight(), 1080);
}

// Covers an empty list and a single display that starts at x = 100, so that neither has a screen
// at the origin.
TEST(ScreenMetrics, WithoutAPrimaryDisplayPointsMirrorAroundZeroAndRectanglesStay) {
  const std::vector<std::vector<ScreenDescription>> layouts{
      {},
      {display(1, CGRectMake(100, 0, 1440, 900))},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.size());
    ScopedScreens screens(layout);
    // The height counts as 0 here, so y = 7 becomes 0 - 7 = -7. The rectangle below is returned as
    // it is; the same arithmetic would have moved it to 0 - 2 - 4 = -6.
    EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGPointMake(5, 7)), CGPointMake(5, -7));
    EXPECT_EQ(QVKit::ConvertToBottomLeftCoordinateSystem(CGRectMake(1, 2, 3, 4)), CGRectMake(1, 2, 3, 4));
  }
  // Without displays the metrics are 0, so callers that divide by them must expect that.
  ScopedScreens none({});
  EXPECT_EQ(QVKit::kScreenScale(), 0);
  EXPECT_EQ(QVKit::kScreenWidth(), 0);
  EXPECT_EQ(QVKit::kScreenHeight(), 0);
}

class StatusBar : public ::testing::Test {
 protected:
  ~StatusBar() override { NSApplication::replaceSharedForTesting(previous_); }

  // Takes the shared application out before the test body runs and holds on to it, so the
  // destructor can put the same object back.
  std::shared_ptr<NSApplication> previous_ = NSApplication::replaceSharedForTesting(nullptr);
};

TEST_F(StatusBar, TheMenuBarHeightNeedsAnApplicationWithAMainMenu) {
  EXPECT_EQ(QVKit::kStatusBarHeight(), 0);  // no application object

  auto application = std::make_shared<NSApplication>();
  NSApplication::replaceSharedForTesting(application);
  // An application object alone isn't enough; the height appears once a main menu is set.
  EXPECT_EQ(QVKit::kStatusBarHeight(), 0);  // no main menu
  application->setMainMenu(std::make_shared<NSMenu>("Main"));
  EXPECT_EQ(QVKit::kStatusBarHeight(), 24);
}

}  // namespace
