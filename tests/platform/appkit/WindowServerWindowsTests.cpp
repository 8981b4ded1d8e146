/*
 * Checks that a window of this process shows up in the window list and in screen images while it
 * is ordered in. The fixture prepares a red, titled window without showing it; the tests order it
 * in, query CGWindowList and compare places after converting from bottom-up window coordinates to
 * top-down screen ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/UIDriver.h"
#include "platform/coregraphics/CGWindowList.h"
#include "tests/support/GeometryPrinting.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Compares the process first, as other programs may own windows of the same name, and checks that
// a name exists before reading it. The result points into the list, so the list must outlive it.
const Value* ownWindowNamed(const Value::Array& list, const std::string& name) {
  for (const auto& window : list)
    if (window.find(kCGWindowOwnerPID)->longLongValue() == ::getpid() && window.find(kCGWindowName) &&
        *window.find(kCGWindowName) == Value(name))
      return &window;
  return nullptr;
}

class OwnWindowsTest : public ::testing::Test {
 protected:
  OwnWindowsTest() {
    window_->setTitle("Notes");
    window_->setBackgroundColor(NSColor::colorWithRed(1, 0, 0, 1));
  }

  // Declared first, so the root is in place before the driver and window are made and goes away
  // after them.
  testsupport::TemporaryRoot root_;
  UIDriver driver_;
  NSWindow::Ref window_ = NSWindow::make(CGRectMake(100, 100, 200, 150), NSWindowStyleMaskBorderless);
};

TEST_F(OwnWindowsTest, OrderedInWindowsAreListedWithTheirTitlesAtTheirPlacesFromTheTop) {
  auto before = CGWindowListCopyWindowInfo(kCGWindowListOptionOnScreenOnly, kCGNullWindowID);
  ASSERT_TRUE(before);
  EXPECT_EQ(ownWindowNamed(*before, "Notes"), nullptr) << "not ordered in yet";

  window_->orderFront(nullptr);
  auto list = CGWindowListCopyWindowInfo(kCGWindowListOptionOnScreenOnly, kCGNullWindowID);
  ASSERT_TRUE(list);
  const Value* listed = ownWindowNamed(*list, "Notes");
  ASSERT_NE(listed, nullptr);
  const CGFloat top = CGRectGetMaxY(NSScreen::screens().front()->frame());
  // The window's upper edge is at 100 + 150 = 250 from the bottom, which is top - 250 when counted
  // from the top.
  EXPECT_EQ(*listed->find(kCGWindowBounds),
            Value(Value::Dict{{"X", 100.0}, {"Y", top - 250}, {"Width", 200.0}, {"Height", 150.0}}));
  EXPECT_EQ(*listed->find(kCGWindowLayer), Value(0));
  EXPECT_EQ(*listed->find(kCGWindowIsOnscreen), Value(true));

  window_->orderOut(nullptr);
  EXPECT_EQ(ownWindowNamed(*CGWindowListCopyWindowInfo(kCGWindowListOptionAll, kCGNullWindowID), "Notes"), nullptr);
}

TEST_F(OwnWindowsTest, AScreenImageDrawsOwnWindowsWhereTheyAre) {
  window_->orderFront(nullptr);
  const CGFloat top = CGRectGetMaxY(NSScreen::screens().front()->frame());
  // 20 points on each side of the window's top-left corner.
  auto image = CGWindowListCreateImage(CGRectMake(80, top - 250 - 20, 40, 40), kCGWindowListOptionOnScreenOnly,
                                       kCGNullWindowID, kCGWindowImageDefault);
  ASSERT_TRUE(image);
  // The window's corner falls on pixel (20, 20), so this pixel lies 10 inside it and (10, 10) lies
  // 10 outside, where nothing is drawn.
  EXPECT_EQ(image->pixelAt(30, 30), (CGPixel{255, 0, 0, 255})) << "inside the window";
  EXPECT_EQ(image->pixelAt(10, 10).alpha, 0) << "above and left of it";
}

}  // namespace
}  // namespace platform
