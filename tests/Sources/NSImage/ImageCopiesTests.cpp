/*
 * Checks two ways of making a new image from an old one, tinting and resizing, by reading back
 * single pixels and bitmap sizes. The sources come from one helper, whose disc leaves the corners
 * clear, so one pixel outside it and one inside show whether alpha was kept. The other checks
 * cover sizes that cannot be drawn and the effect of the screen's scale.
 */
#include "Sources/NSImage/ImageCopies.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSScreen.h"

namespace {

using namespace platform;

// A 20 x 20 image: clear, with a half-transparent disc in the middle.
platform::NSImage::Ref halfTransparentDisc() {
  auto image = std::make_shared<platform::NSImage>(CGSize{20, 20});
  image->lockFocus();
  NSColor::colorWithRed(0, 0, 1, 0.5)->setFill();
  NSBezierPath::bezierPathWithOvalInRect(CGRectMake(5, 5, 10, 10))->fill();
  image->unlockFocus();
  return image;
}

TEST(ImageCopiesTest, RenderKeepsClearPixelsClearAndPaintsTheColourAtTheDiscsAlpha) {
  auto tinted = NSImage::render(*halfTransparentDisc(), *NSColor::colorWithRed(1, 0, 0, 1));
  ASSERT_TRUE(tinted);
  auto rep = tinted->representations().front();
  auto corner = rep->colorAtX(0, 0)->cgColor();
  EXPECT_EQ(corner.alpha, 0);
  auto middle = rep->colorAtX(10, 10)->cgColor();
  EXPECT_NEAR(middle.alpha, 0.5, 0.02);
  EXPECT_NEAR(middle.red, 1, 0.02);
  EXPECT_NEAR(middle.blue, 0, 0.02);
}

// Too large to draw into: the fill must not land in the drawing under way.
TEST(ImageCopiesTest, RenderOfAnImageItCannotDrawIntoGivesNoneAndPaintsNothingElse) {
  auto huge = halfTransparentDisc();
  huge->setSize({40000, 10});
  auto canvas = std::make_shared<platform::NSImage>(CGSize{10, 10});
  // The canvas has the focus while render runs, so a fill made without a target of its own would
  // show at the canvas's centre pixel, read below.
  canvas->lockFocus();
  auto tinted = NSImage::render(*huge, *NSColor::colorWithRed(1, 0, 0, 1));
  canvas->unlockFocus();
  EXPECT_FALSE(tinted);
  EXPECT_EQ(canvas->representations().front()->colorAtX(5, 5)->cgColor().alpha, 0);
}

TEST(ImageCopiesTest, ResizeGivesTheEmptyImageForSizesItCannotDraw) {
  auto source = halfTransparentDisc();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Zero, not a number, infinite, far past an integer's range, too wide, and under one pixel. The
  // result is still a non-null image, so callers have to ask isValid().
  for (CGSize size : {CGSize{0, 10}, CGSize{nan, 10}, CGSize{inf, 10}, CGSize{1e300, 10}, CGSize{20000, 10},
                      CGSize{0.2, 10}}) {
    auto resized = NSImage::resize(*source, size);
    ASSERT_TRUE(resized);
    EXPECT_FALSE(resized->isValid()) << size.width;
  }
}

TEST(ImageCopiesTest, ResizeDrawsAtTheScaleAndKeepsThePointSize) {
  auto resized = NSImage::resize(*halfTransparentDisc(), {10, 10});
  ASSERT_TRUE(resized->isValid());
  EXPECT_EQ(resized->size(), (CGSize{10, 10}));
  EXPECT_EQ(resized->cgImage()->width(), 20);
  EXPECT_EQ(resized->cgImage()->height(), 20);
  // Without a screen the scale is 1, so 10 points give 10 pixels; above, the same 10 points gave
  // 20.
  ScopedScreens none({});
  EXPECT_EQ(NSImage::resize(*halfTransparentDisc(), {10, 10})->cgImage()->width(), 10);
}

}  // namespace
