/*
 * Covers three window and view effects: which window a click reaches, the plain fill of a visual
 * effect view, and the tinting of a spinner by a clamp filter. The click test asks the driver for
 * the window at a point; the other two render views into images and compare pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/NSProgressIndicator.h"
#include "platform/appkit/NSVisualEffectView.h"
#include "platform/appkit/Snapshot.h"
#include "platform/appkit/UIDriver.h"

namespace platform {
namespace {

// The largest difference in any one channel, so a tolerance of 1 holds for each channel
// separately.
int distance(CGPixel a, CGPixel b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                   std::abs(a.alpha - b.alpha)});
}

// A clear window over a plain one: clicks go through it except on its views; any alpha above 0
// takes the whole frame.
TEST(ClickThrough, AClearBackgroundTakesClicksOnlyWhereAViewIs) {
  UIDriver driver;
  auto below = NSWindow::make(CGRectMake(0, 0, 300, 300), NSWindowStyleMaskTitled);
  below->makeKeyAndOrderFront(nullptr);
  auto above = NSWindow::make(CGRectMake(0, 0, 300, 300), NSWindowStyleMaskBorderless);
  // The higher level puts this window in front at both test points, so getting the lower one back
  // means the click went through.
  above->setLevel(NSPopUpMenuWindowLevel);
  above->contentView()->addSubview(std::make_shared<NSView>(CGRectMake(0, 0, 50, 50)));
  above->orderFront(nullptr);
  struct Case {
    CGFloat alpha;
    CGPoint point;
    bool takenByAbove;
  };
  // The point (25, 25) is inside the 50 by 50 view and (200, 200) is outside it. The content view
  // itself does not count as a view here, or the second case would be taken as well.
  for (const auto& [alpha, point, takenByAbove] :
       std::vector<Case>{{0, {25, 25}, true}, {0, {200, 200}, false}, {0.001, {200, 200}, true}, {1, {200, 200}, true}}) {
    above->setBackgroundColor(NSColor::colorWithWhite(0, alpha));
    EXPECT_EQ(driver.windowAt(point), takenByAbove ? above : below) << alpha << " at " << point.x;
  }
  // The background is still opaque from the last case and the point is over the view, yet ignoring
  // mouse events overrides both.
  above->setIgnoresMouseEvents(true);
  EXPECT_EQ(driver.windowAt({25, 25}), below);
}

TEST(NSVisualEffectView, FillsPlainlyByItsAppearance) {
  UIDriver driver;
  for (const auto& [name, grey] : std::vector<std::pair<std::string, int>>{{NSAppearanceNameVibrantDark, 30},
                                                                           {NSAppearanceNameDarkAqua, 30},
                                                                           {NSAppearanceNameVibrantLight, 246},
                                                                           {NSAppearanceNameAqua, 246}}) {
    auto view = std::make_shared<NSVisualEffectView>(CGRectMake(0, 0, 20, 20));
    view->setMaterial(NSVisualEffectMaterial::ToolTip);
    view->setAppearance(NSAppearance(name));
    auto image = Snapshot::image(*view);
    ASSERT_TRUE(image);
    // 0.85 * 255 is 216.75, which rounds to 217. The grey is compared at its full value, not
    // scaled down by this alpha.
    auto alpha = static_cast<int>(std::lround(0.85 * 255));
    EXPECT_LE(distance(image->pixelAt(10, 10), CGPixel{static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                                                       static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(alpha)}),
              1)
        << name;
  }
  EXPECT_EQ(static_cast<long>(NSVisualEffectMaterial::ToolTip), 17);
}

TEST(NSProgressIndicator, ASpinnerTakesTheColourOfItsClampFilter) {
  UIDriver driver;
  auto spinner = std::make_shared<NSProgressIndicator>(CGRectMake(0, 0, 40, 40));
  spinner->setStyle(NSProgressIndicatorStyle::Spinning);
  EXPECT_FALSE(spinner->isAnimating());
  spinner->startAnimation(nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  auto grey = Snapshot::image(*spinner);
  auto clamp = CIFilter::filterWithName("CIColorClamp");
  // The components are red, green, blue and alpha. Equal lower and upper bounds force red to 1 and
  // green and blue to 0, while alpha may range from 0 to 1 and so keeps the spinner's shape.
  clamp->setValue({1, 0, 0, 0}, "inputMinComponents");
  clamp->setValue({1, 0, 0, 1}, "inputMaxComponents");
  spinner->setContentFilters({clamp});
  auto red = Snapshot::image(*spinner);
  ASSERT_TRUE(grey && red);
  int spokePixels = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      CGPixel before = grey->pixelAt(x, y), after = red->pixelAt(x, y);
      // Equal alpha at each pixel shows that the filter changed the colour and not the drawing,
      // which needs both snapshots to show the same spokes.
      EXPECT_EQ(before.alpha, after.alpha);
      if (after.alpha < 200) continue;
      ++spokePixels;
      EXPECT_EQ(before.red, before.blue);  // grey
      EXPECT_GE(after.red, 250);
      EXPECT_LE(after.green, 3);
    }
  // Colour is checked just where alpha is at least 200, so this count makes sure a blank image
  // cannot pass.
  EXPECT_GT(spokePixels, 20);
}

}  // namespace
}  // namespace platform
