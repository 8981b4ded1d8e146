/*
 * Tests the HUD's building blocks one by one, without showing a HUD: the style, the progress ring,
 * the status images, the spinner's tint and the content view. The style links them, as it decides
 * which are drawn light and which dark. Drawing is checked through recorded paths and pixels
 * rather than stored pictures, so the expected numbers can be worked out from the sizes given in
 * each test.
 */
#include <cmath>
#include <limits>

#include "platform/appkit/NSProgressIndicator.h"
#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/quartzcore/CALayer.h"
#include "tests/Sources/QVHud/HudFixture.h"

namespace QVHud {
namespace {

using platform::NSAppearance;

TEST(QVHudStyle, RawValues) {
  EXPECT_EQ(QVHudStyleFromRawValue(0), QVHudStyle::automatic);
  EXPECT_EQ(QVHudStyleFromRawValue(1), QVHudStyle::dark);
  EXPECT_EQ(QVHudStyleFromRawValue(2), QVHudStyle::light);
  EXPECT_EQ(QVHudStyleFromRawValue(3), std::nullopt);
  EXPECT_EQ(QVHudStyleFromRawValue(255), std::nullopt);
  EXPECT_EQ(rawValue(QVHudStyle::light), 2);
}

TEST_F(HudTest, AutomaticContrastsWithTheApplication) {
  struct Case {
    std::string appearance;
    QVHudStyle automatic;
  };
  // Automatic takes the opposite of the application's appearance, vibrant variants included, while
  // the two explicit styles stay the same whatever the application shows.
  for (const auto& [appearance, automatic] : std::vector<Case>{{platform::NSAppearanceNameAqua, QVHudStyle::dark},
                                                                {platform::NSAppearanceNameDarkAqua, QVHudStyle::light},
                                                                {platform::NSAppearanceNameVibrantDark, QVHudStyle::light},
                                                                {platform::NSAppearanceNameVibrantLight, QVHudStyle::dark}}) {
    driver.application().setAppearance(NSAppearance(appearance));
    EXPECT_EQ(resolvedStyle(QVHudStyle::automatic), automatic) << appearance;
    EXPECT_EQ(resolvedStyle(QVHudStyle::dark), QVHudStyle::dark);
    EXPECT_EQ(resolvedStyle(QVHudStyle::light), QVHudStyle::light);
  }
}

TEST(QVHudProgressView, ClampsAndShowsTheTruncatedPercentage) {
  struct Case {
    float progress;
    float stored;
    const char* text;
  };
  // The text cuts off instead of rounding: 0.256 gives 25.6 and shows 25%, and 0.999 shows 99%, so
  // 100% appears only at the full value. NaN needs care because each ordering comparison with it
  // is false; it has to end as 0.
  for (const auto& [progress, stored, text] :
       std::vector<Case>{{-0.5f, 0, "0%"}, {1.7f, 1, "100%"}, {0.256f, 0.256f, "25%"}, {0.999f, 0.999f, "99%"},
                         {1, 1, "100%"}, {std::numeric_limits<float>::quiet_NaN(), 0, "0%"},
                         {std::numeric_limits<float>::infinity(), 1, "100%"}}) {
    QVHudProgressView ring(platform::CGRectMake(0, 0, 40, 40));
    ring.setProgress(progress);
    EXPECT_EQ(ring.progress(), stored) << progress;
    EXPECT_EQ(ring.progressText(), text) << progress;
    EXPECT_TRUE(ring.needsDisplay());
  }
}

// The pie's points in the recording: the circle, then the arc, the centre and the top again.
TEST(QVHudProgressView, StrokesTheRingAndFillsThePieFromTwelveOClock) {
  auto context = platform::CGContext::recording({40, 40});
  QVHudProgressView ring(platform::CGRectMake(0, 0, 40, 40));
  ring.setStyle(QVHudStyle::dark);
  ring.setProgress(0.25f);
  {
    // The inner block ends the current context before the recording is read. The true marks the
    // context as flipped, so y grows downwards in the points below.
    platform::ScopedGraphicsContext current(platform::NSGraphicsContext::graphicsContextWithCGContext(context, true));
    ring.draw(ring.bounds());
  }
  std::vector<platform::cgop::DrawPath> paths;
  for (const auto& operation : context->operations())
    if (auto* path = std::get_if<platform::cgop::DrawPath>(&operation)) paths.push_back(*path);
  ASSERT_EQ(paths.size(), 2u);
  // In a view 40 wide the ring's radius is 18, so its box is 36 wide and starts at x = 2. The
  // pie's radius is 15: it starts at (20, 5), and a quarter turn takes it to (35, 20).
  const double radius = 40.0 / 2 - 2;
  EXPECT_EQ(paths[0].mode, platform::CGPathDrawingMode::stroke);
  auto circle = paths[0].path.boundingBox();
  EXPECT_NEAR(circle.size.width, 2 * radius, 1e-9);
  EXPECT_NEAR(circle.origin.x, 20 - radius, 1e-9);
  EXPECT_EQ(paths[1].mode, platform::CGPathDrawingMode::fill);
  const auto& pie = paths[1].path.elements();
  ASSERT_FALSE(pie.empty());
  const double pieRadius = radius - 3;
  EXPECT_NEAR(pie.front().points[0].x, 20, 1e-9);
  EXPECT_NEAR(pie.front().points[0].y, 20 - pieRadius, 1e-9);  // flipped: the top
  // A quarter clockwise on screen ends at three o'clock.
  auto arcEnd = pie[pie.size() - 3].points.back();
  // The last three elements are the end of the arc, the line to the centre and the line back to
  // the top, hence the counting from the end. A curve's last point is where it ends.
  EXPECT_NEAR(arcEnd.x, 20 + pieRadius, 1e-9);
  EXPECT_NEAR(arcEnd.y, 20, 1e-9);
  EXPECT_EQ(pie[pie.size() - 2].points[0], (platform::CGPoint{20, 20}));
  EXPECT_NEAR(pie.back().points[0].y, 20 - pieRadius, 1e-9);
}

TEST_F(HudTest, StatusImageByTagAndStyle) {
  struct Case {
    platform::NSInteger tag;
    QVHudStyle style;
    bool white;
  };
  for (const auto& [tag, style, white] : std::vector<Case>{{successImageTag, QVHudStyle::dark, true},
                                                           {successImageTag, QVHudStyle::light, false},
                                                           {errorImageTag, QVHudStyle::dark, true},
                                                           {errorImageTag, QVHudStyle::light, false}}) {
    platform::NSImageView view(platform::CGRectMake(0, 0, 40, 40));
    view.setTag(tag);
    setStatusImage(view, style);
    ASSERT_TRUE(view.image() && view.image()->isValid()) << tag;
    auto image = view.image()->cgImage();
    // The loops below read 80 by 80 pixels, so the width must hold before they run.
    ASSERT_EQ(image->width(), 80);
    int opaque = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if (auto pixel = image->pixelAt(x, y); pixel.alpha == 255) {
          ++opaque;
          // One channel is enough to tell white from black. Only fully opaque pixels are compared,
          // since blended edge pixels may hold values in between.
          EXPECT_EQ(pixel.red, white ? 255 : 0) << tag;
        }
    // Without this an empty image would pass, as it has no opaque pixel to compare.
    EXPECT_GT(opaque, 200) << tag;
  }
  auto kept = std::make_shared<platform::NSImage>(platform::CGSize{3, 3});
  // Tags other than the two image tags leave the view's image alone, including 0, the tag of a
  // view that was never given one.
  for (platform::NSInteger tag : {0L, 10001L, -1L}) {
    platform::NSImageView view;
    view.setTag(tag);
    view.setImage(kept);
    setStatusImage(view, QVHudStyle::dark);
    EXPECT_EQ(view.image(), kept);
  }
}

TEST_F(HudTest, SpinnerTintClampsToWhiteOrBlack) {
  // With a dark application automatic resolves to light, which is why its row below expects shade
  // 0.
  driver.application().setAppearance(NSAppearance(platform::NSAppearanceNameDarkAqua));
  struct Case {
    QVHudStyle style;
    double shade;
  };
  for (const auto& [style, shade] :
       std::vector<Case>{{QVHudStyle::dark, 1}, {QVHudStyle::light, 0}, {QVHudStyle::automatic, 0}}) {
    auto filter = spinnerTintFilter(style);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->name(), "CIColorClamp");
    // The lower and upper limits are equal for red, green and blue, which forces each colour to
    // the shade, while alpha may range from 0 to 1 and so stays as it was.
    EXPECT_EQ(filter->valueForKey("inputMinComponents"), (platform::CIVector{shade, shade, shade, 0}));
    EXPECT_EQ(filter->valueForKey("inputMaxComponents"), (platform::CIVector{shade, shade, shade, 1}));
    // Half-transparent grey becomes the shade at the same opacity.
    std::uint32_t tinted = filter->apply(0x80404040);
    // The colours are premultiplied by alpha: full white at opacity 0x80 is stored as 0x80 in each
    // channel, and black as 0.
    EXPECT_EQ(tinted >> 24, 0x80u);
    EXPECT_EQ(tinted & 0xff, shade ? 0x80u : 0u);
  }
  platform::ScopedFilterRemoval gone("CIColorClamp");
  EXPECT_EQ(spinnerTintFilter(QVHudStyle::dark), nullptr);
}

TEST(CIFilter, ClampDefaultsUnknownKeysAndRegistry) {
  auto filter = platform::CIFilter::filterWithName("CIColorClamp");
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->apply(0xff336699), 0xff336699u);  // defaults change nothing
  filter->setValue({0.5, 0, 0, 0}, "inputMinComponents");
  // Only the red minimum is raised: 0.5 of 255 is 127.5, which rounds to 128. The shift by 16
  // brings red to the lowest byte.
  EXPECT_EQ(filter->apply(0xff000000) >> 16 & 0xff, 128u);
  filter->setValue({1, 1, 1, 1}, "inputColor");
  // A key the filter doesn't know is dropped without an error, so a misspelt key shows only when
  // it is read back.
  EXPECT_EQ(filter->valueForKey("inputColor"), std::nullopt);
  filter->setDefaults();
  EXPECT_EQ(filter->apply(0xff000000), 0xff000000u);
  EXPECT_EQ(filter->apply(0), 0u);
  EXPECT_EQ(platform::CIFilter::filterWithName("CIGaussianBlur"), nullptr);
  {
    platform::ScopedFilterRemoval gone("CIColorClamp");
    EXPECT_EQ(platform::CIFilter::filterWithName("CIColorClamp"), nullptr);
  }
  // The removal lasts as long as the scoped object, so later tests find the filter again.
  EXPECT_TRUE(platform::CIFilter::filterWithName("CIColorClamp"));
}

TEST_F(HudTest, ContentViewFollowsItsStyle) {
  auto view = QVHudContentView::make(platform::CGRectMake(0, 0, 80, 60));
  EXPECT_TRUE(view->isFlipped());
  EXPECT_EQ(view->style(), QVHudStyle::dark);
  EXPECT_EQ(view->layer()->cornerRadius(), 10);
  auto effect = view->visualEffectView();
  // The first subview is drawn beneath the others, so the effect stays behind any content added
  // later.
  EXPECT_EQ(view->subviews().front(), effect);
  EXPECT_EQ(effect->state(), platform::NSVisualEffectState::Active);
  EXPECT_EQ(effect->blendingMode(), platform::NSVisualEffectBlendingMode::WithinWindow);
  EXPECT_EQ(effect->appearance(), NSAppearance(platform::NSAppearanceNameVibrantDark));
  view->setStyle(QVHudStyle::light);
  EXPECT_EQ(effect->appearance(), NSAppearance(platform::NSAppearanceNameVibrantLight));
  view->setStyle(QVHudStyle::automatic);
  EXPECT_EQ(effect->appearance(), NSAppearance(platform::NSAppearanceNameVibrantLight));
  view->setStyle(QVHudStyle::dark);
  EXPECT_EQ(effect->appearance(), NSAppearance(platform::NSAppearanceNameVibrantDark));
  view->layout();
  EXPECT_EQ(effect->frame(), view->bounds());
  // Style changes alter the same effect view rather than replacing it, so a reference to it stays
  // good.
  EXPECT_EQ(view->visualEffectView(), effect);
}

}  // namespace
}  // namespace QVHud
