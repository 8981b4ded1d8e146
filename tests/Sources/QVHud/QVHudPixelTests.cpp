#include <cmath>
#include <cstdlib>

#include "platform/appkit/Snapshot.h"
#include "tests/Sources/QVHud/HudFixture.h"

namespace QVHud {
namespace {

using platform::CGPixel;

// Where a HUD point (from its top-left corner) lies in the snapshot of the window it covers.
struct Placement {
  int left;
  int top;
};

Placement placementOf(const platform::NSWindow& hud, const platform::NSWindow& window) {
  auto frame = hud.frame();
  auto under = window.frame();
  return {static_cast<int>(frame.origin.x - under.origin.x),
          static_cast<int>(under.size.height - (frame.origin.y - under.origin.y + frame.size.height))};
}

int distance(CGPixel a, CGPixel b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                   std::abs(a.alpha - b.alpha)});
}

// The colour at `alpha` over an opaque pixel.
CGPixel over(CGPixel below, double grey, double alpha) {
  auto mix = [&](std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::lround(grey * alpha + channel * (1 - alpha)));
  };
  return {mix(below.red), mix(below.green), mix(below.blue), 255};
}

// Without texts: the probes look at backgrounds and the ring, and the program draws no text, whose
// font machinery's own threads the leak checker would otherwise catch at exit.
class HudPixels : public HudTest {
 protected:
  HudPixels() {
    driver.application().setAppearance(platform::NSAppearance(platform::NSAppearanceNameAqua));
    QVHud::config().style = QVHudStyle::dark;
  }
  platform::NSWindow::Ref window = makeWindow();
};

TEST_F(HudPixels, ADarkToastIsTheVibrantDarkFillOverTheWindow) {
  auto before = platform::Snapshot::image(*window);
  ASSERT_TRUE(before);
  auto hud = QVHud::showSuccess("", window, 1.0);
  auto after = platform::Snapshot::image(*window);
  ASSERT_TRUE(after);
  auto [left, top] = placementOf(*hud, *window);
  // 5 points in from the HUD's top-left corner nothing but the background draws.
  CGPixel under = before->pixelAt(left + 5, top + 5);
  EXPECT_LE(distance(after->pixelAt(left + 5, top + 5), over(under, 30, 0.85)), 2);
  // Away from the HUD the overlay leaves the window as it was.
  for (auto [x, y] : {std::pair{10, 40}, std::pair{390, 290}, std::pair{left - 10, top + 10}})
    EXPECT_LE(distance(after->pixelAt(x, y), before->pixelAt(x, y)), 1) << x << "," << y;
}

TEST_F(HudPixels, ADarkRingAtAQuarterFillsItsTopRightQuarter) {
  auto hud = QVHud::showProgress(0.25f, "", window);
  auto image = platform::Snapshot::image(*window);
  ASSERT_TRUE(image);
  auto [left, top] = placementOf(*hud, *window);
  const double width = hud->frame().size.width;
  // The ring is 40 × 40, centred horizontally, 20 points from the top; its pie has radius 15.
  const double centreX = left + width / 2;
  const double centreY = top + 20 + 20;
  const double halfway = 15.0 / 2 / std::sqrt(2.0);
  CGPixel topRight = image->pixelAt(static_cast<int>(centreX + halfway), static_cast<int>(centreY - halfway));
  CGPixel bottomLeft = image->pixelAt(static_cast<int>(centreX - halfway), static_cast<int>(centreY + halfway));
  EXPECT_LE(distance(topRight, CGPixel{255, 255, 255, 255}), 2);
  EXPECT_GT(distance(bottomLeft, CGPixel{255, 255, 255, 255}), 100);
}

}  // namespace
}  // namespace QVHud
