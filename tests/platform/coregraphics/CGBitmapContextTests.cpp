/*
 * Draws into small bitmaps and reads single pixels back to check shapes, gradients, clips,
 * blending, text and images. Most tests get their context from bitmap(), draw, and compare with
 * pixelAt(). Drawing uses a y axis that grows upwards from the bottom left, while pixelAt() counts
 * rows from the top, so y from 0 to 1 in a bitmap 10 high is row 9. Each test makes its own
 * contexts, and none depends on another.
 */
#include "platform/coregraphics/CGBitmapContext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/coregraphics/CGImageSource.h"

// fontconfig keeps its caches where LeakSanitizer does not look, so the blocks that pango's
// first layout makes it allocate look lost at exit; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace platform {
namespace {

constexpr CGPixel clear{0, 0, 0, 0};
constexpr CGPixel red{255, 0, 0, 255};
constexpr CGPixel blue{0, 0, 255, 255};

// Null data and a row length of 0 leave the memory and its layout to the context. A failure is
// recorded here but null is still returned.
std::shared_ptr<CGBitmapContext> bitmap(int width, int height) {
  auto context = CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                       kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  EXPECT_TRUE(context);
  return context;
}

// Counts pixels of the bitmap that are not clear.
int paintedPixels(const CGBitmapContext& context) {
  int count = 0;
  for (int y = 0; y < context.height(); ++y)
    for (int x = 0; x < context.width(); ++x) count += context.pixelAt(x, y).alpha != 0;
  return count;
}

TEST(CGBitmapContextTest, ACoveringContextHasTheWholePixelsOfASizeWithinTheLimits) {
  struct Case {
    CGFloat width, height;
    int pixelsWide, pixelsHigh;  // 0: no context
  };
  // Sizes are rounded up: 0.2 needs one pixel and 2.5 needs three. The largest side is 32767, so
  // 32767.5 would become 32768 and is refused. Zero, negative, NaN and infinite sides give no
  // context either.
  const Case cases[] = {
      {0.2, 0.2, 1, 1},     {2.5, 3, 3, 3},    {32767, 1, 32767, 1}, {32767.5, 1, 0, 0}, {1e12, 1, 0, 0},
      {-5, 5, 0, 0},        {0, 5, 0, 0},      {NAN, 5, 0, 0},       {5, INFINITY, 0, 0},
  };
  for (const Case& c : cases) {
    auto context = CGBitmapContext::covering(c.width, c.height);
    if (c.pixelsWide == 0) {
      EXPECT_FALSE(context) << c.width << " x " << c.height;
      continue;
    }
    ASSERT_TRUE(context) << c.width << " x " << c.height;
    EXPECT_EQ(context->width(), c.pixelsWide);
    EXPECT_EQ(context->height(), c.pixelsHigh);
  }
}

TEST(CGBitmapContextTest, AReplayedRedOvalIsRedAtItsCentreAndClearInACorner) {
  auto recording = CGContext::recording(CGSizeMake(40, 30));
  recording->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  recording->fillEllipseInRect(CGRectMake(0, 0, 40, 30));
  auto context = bitmap(40, 30);
  context->replay(recording->operations());
  // The oval fills 40 by 30, so its middle is (20, 15), while the corner pixels lie outside the
  // curve.
  EXPECT_EQ(context->pixelAt(20, 15), red);
  EXPECT_EQ(context->pixelAt(0, 0), clear);
  EXPECT_EQ(context->pixelAt(39, 29), clear);
  // Replaying also records: the bitmap lists as many operations as it was given.
  EXPECT_EQ(context->operations().size(), recording->operations().size());
}

TEST(CGBitmapContextTest, TheOriginIsTheBottomLeftCornerWithYGrowingUpwards) {
  auto context = bitmap(10, 10);
  context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
  context->fillRect(CGRectMake(0, 0, 5, 2));
  // The rectangle covers y 0 to 2, which is rows 8 and 9, and columns 0 to 4. Row 7 and column 5
  // are the first ones beyond it.
  EXPECT_EQ(context->pixelAt(0, 9), blue);  // rows count from the top
  EXPECT_EQ(context->pixelAt(0, 7), clear);
  EXPECT_EQ(context->pixelAt(5, 9), clear);
}

TEST(CGBitmapContextTest, ARadialGradientsCentreIsItsStartColour) {
  auto context = bitmap(60, 60);
  CGGradient gradient({CGColorCreateSRGB(1, 0, 0, 1), CGColorCreateSRGB(0, 0, 1, 1)}, {0, 1});
  // Centred on the middle of pixel (30, 30), counting rows from the top.
  const CGPoint centre{30.5, 29.5};
  // Row 30 of 60 spans y 29 to 30, so its middle is 29.5. Half a pixel off, the centre pixel would
  // no longer be pure red.
  context->drawRadialGradient(gradient, centre, 0, centre, 30, kCGGradientDrawsAfterEndLocation);
  EXPECT_EQ(context->pixelAt(30, 30), red);
  // The corner is about 42 from the centre and the end circle has radius 30, so only the extension
  // can colour it.
  EXPECT_EQ(context->pixelAt(0, 0), blue);  // beyond the end circle, extended
}

TEST(CGBitmapContextTest, ALinearGradientWithoutExtensionStopsAtItsEnds) {
  auto context = bitmap(30, 4);
  // Without locations the two colours sit at the two ends.
  CGGradient gradient({CGColorCreateSRGB(1, 0, 0, 1), CGColorCreateSRGB(0, 0, 1, 1)}, {});
  context->drawLinearGradient(gradient, {10, 0}, {20, 0}, 0);
  EXPECT_EQ(context->pixelAt(2, 2), clear);
  EXPECT_EQ(context->pixelAt(27, 2), clear);
  // The middle of pixel 10 is at 10.5, 5 percent of the way from 10 to 20, so red is still about
  // 242. Pixel 19 mirrors this for blue.
  EXPECT_GT(context->pixelAt(10, 2).red, 200);
  EXPECT_GT(context->pixelAt(19, 2).blue, 200);
  // Only the start side is extended this time, so the left turns red and the right stays clear.
  context->drawLinearGradient(gradient, {10, 0}, {20, 0}, kCGGradientDrawsBeforeStartLocation);
  EXPECT_EQ(context->pixelAt(2, 2), red);
  EXPECT_EQ(context->pixelAt(27, 2), clear);
}

TEST(CGBitmapContextTest, ClipsAndTheEvenOddRuleLeaveHoles) {
  auto context = bitmap(20, 20);
  CGMutablePath ring;
  ring.addRect(CGRectMake(0, 0, 20, 20));
  ring.addRect(CGRectMake(5, 5, 10, 10));
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  // true selects the even-odd rule. (10, 10) lies in both rectangles, an even count, and stays
  // empty; (1, 1) lies in one and is filled.
  context->fillPath(ring, true);
  EXPECT_EQ(context->pixelAt(10, 10), clear);
  EXPECT_EQ(context->pixelAt(1, 1), red);

  auto clipped = bitmap(20, 20);
  // Fills after this reach only columns 0 to 9, although the rectangle below is 20 wide.
  clipped->clipToRect(CGRectMake(0, 0, 10, 20));
  clipped->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
  clipped->fillRect(CGRectMake(0, 0, 20, 20));
  EXPECT_EQ(clipped->pixelAt(5, 5), blue);
  EXPECT_EQ(clipped->pixelAt(15, 5), clear);
}

TEST(CGBitmapContextTest, BlendModesTouchOnlyTheShapeTheyDraw) {
  auto context = bitmap(20, 10);
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  context->fillRect(CGRectMake(0, 0, 20, 10));
  // Copy replaces what is there instead of blending with it, but only inside the shape.
  context->setBlendMode(CGBlendMode::copy);
  context->setFillColor(CGColorCreateSRGB(0, 0, 1, 0.5));
  context->fillRect(CGRectMake(0, 0, 10, 10));
  // Half of 255 rounds to 128. Blue reads as 255 because pixelAt() gives colours not multiplied by
  // alpha. No red is left, as it would be after blending.
  EXPECT_EQ(context->pixelAt(5, 5), (CGPixel{0, 0, 255, 128}));
  EXPECT_EQ(context->pixelAt(15, 5), red);
  // Clears even though the blend mode is still copy and the fill colour blue.
  context->clearRect(CGRectMake(15, 0, 5, 10));
  EXPECT_EQ(context->pixelAt(17, 5), clear);
}

TEST(CGBitmapContextTest, ATransparencyLayerIsCompositedOnceAtItsAlpha) {
  auto context = bitmap(10, 10);
  // Set before the layer begins, so it applies to the finished layer and not to each fill in it.
  // Two half-transparent fills without a layer would add up to 75 percent, an alpha of about 191.
  context->setAlpha(0.5);
  context->beginTransparencyLayer();
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  context->fillRect(CGRectMake(0, 0, 10, 10));
  context->fillRect(CGRectMake(0, 0, 10, 10));  // overlapping: still half once composited
  context->endTransparencyLayer();
  EXPECT_EQ(context->pixelAt(5, 5), (CGPixel{255, 0, 0, 128}));
}

TEST(CGBitmapContextTest, WithoutAntialiasingEdgesAreWholePixels) {
  auto context = bitmap(10, 10);
  context->setShouldAntialias(false);
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  // The edges at 0.5 and 5.5 cut columns 0 and 5 in half. With antialiasing both would get a
  // middling alpha.
  context->fillRect(CGRectMake(0.5, 0, 5, 10));
  for (int x = 0; x < 10; ++x) {
    const auto alpha = context->pixelAt(x, 5).alpha;
    EXPECT_TRUE(alpha == 0 || alpha == 255) << x;
  }
}

TEST(CGBitmapContextTest, StrokesFollowTheLineWidth) {
  auto context = bitmap(20, 20);
  context->setStrokeColor(CGColorCreateSRGB(0, 0, 1, 1));
  context->setLineWidth(4);
  // A width of 4 around y 10 covers y 8 to 12, which is rows 8 to 11. Rows 9 and 11 are painted
  // and row 5 is not.
  context->strokeLineSegment({0, 10}, {20, 10});
  EXPECT_EQ(context->pixelAt(10, 9), blue);
  EXPECT_EQ(context->pixelAt(10, 11), blue);
  EXPECT_EQ(context->pixelAt(10, 5), clear);
}

// A 2 × 2 image: red on the top row, blue on the bottom one.
CGImageRef twoRowImage() {
  // Each word holds alpha, red, green and blue from the highest byte down. Alpha is full, so
  // premultiplied and plain values are the same. The first two words are the top row.
  const std::uint32_t redWord = 0xFFFF0000, blueWord = 0xFF0000FF;
  return CGImage::withPremultipliedARGB(2, 2, {redWord, redWord, blueWord, blueWord});
}

TEST(CGBitmapContextTest, ImagesAreUprightInYUpSpaceAndUprightOnRequestWhenFlipped) {
  auto plain = bitmap(2, 2);
  plain->drawImage(CGRectMake(0, 0, 2, 2), twoRowImage());
  EXPECT_EQ(plain->pixelAt(0, 0), red);
  EXPECT_EQ(plain->pixelAt(0, 1), blue);

  struct Case {
    bool upright;
    CGPixel top;
  };
  for (const Case& c : {Case{false, blue}, Case{true, red}}) {
    auto flipped = bitmap(2, 2);
    // Translating first makes y land at 2 - y, so y 0 is the top edge. Scaling first would give
    // -(y + 2), outside the bitmap.
    flipped->translateCTM(0, 2);
    flipped->scaleCTM(1, -1);
    // The flipped axis turns the image over, so blue comes out on top unless upright is asked for.
    flipped->drawImage(CGRectMake(0, 0, 2, 2), twoRowImage(), CGRectMake(0, 0, 2, 2), c.upright);
    EXPECT_EQ(flipped->pixelAt(0, 0), c.top) << c.upright;
  }
}

TEST(CGBitmapContextTest, ASourceRectangleDrawsPartOfTheImage) {
  auto context = bitmap(4, 4);
  // With smoothing, red from the neighbouring row could mix into the enlarged pixels.
  context->setInterpolationQuality(CGInterpolationQuality::none);
  // Source rectangles count from the image's top, so y 1 with height 1 is the second row, the blue
  // one.
  context->drawImage(CGRectMake(0, 0, 4, 4), twoRowImage(), CGRectMake(0, 1, 2, 1), true);
  EXPECT_EQ(context->pixelAt(0, 0), blue);
  EXPECT_EQ(context->pixelAt(3, 3), blue);
}

TEST(CGBitmapContextTest, TextIsDrawnInsideItsRectangleOnly) {
  auto context = bitmap(120, 40);
  context->drawText("Hello", CGTextStyle{"DejaVu Sans", 0, 20}, CGColorBlack, CGRectMake(10, 10, 100, 25));
  // Proves that text was drawn at all; otherwise the count outside the rectangle would be zero for
  // an empty bitmap too.
  EXPECT_GT(paintedPixels(*context), 50);
  // The rectangle is rows 5 to 29 from the top and columns 10 to 109.
  int outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) outside += (x < 10 || x >= 110 || y < 5 || y >= 30) && context->pixelAt(x, y).alpha;
  EXPECT_EQ(outside, 0);
}

TEST(CGBitmapContextTest, TextStartsAtTheVisualTopOfItsRectangleInEitherDirection) {
  for (bool flipped : {false, true}) {
    auto context = bitmap(60, 100);
    if (flipped) {
      context->translateCTM(0, 100);
      context->scaleCTM(1, -1);
    }
    context->drawText("Top", CGTextStyle{"DejaVu Sans", 0, 12}, CGColorBlack, CGRectMake(0, 0, 60, 100));
    int lowest = -1;
    // Rows are scanned downwards, so this ends as the last row with ink. One line of size 12 at
    // the top ends between rows 5 and 19; text placed at the bottom would end near row 99.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 60; ++x) lowest = context->pixelAt(x, y).alpha ? y : lowest;
    EXPECT_GE(lowest, 5) << flipped;
    EXPECT_LT(lowest, 20) << flipped;
  }
}

TEST(CGBitmapContextTest, TextFitsTheSizeItWasMeasuredAt) {
  const CGTextStyle style{"DejaVu Sans", 0, 13};
  const CGSize size = TextLayout::size("Measured text", style, 0, false);
  auto context = bitmap(200, 40);
  context->drawText("Measured text", style, CGColorBlack, CGRectMake(0, 0, 200, 40));
  int rightmost = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      if (context->pixelAt(x, y).alpha) rightmost = std::max(rightmost, x);
    }
  // The ink must reach most of the measured width, so the text was not cut short. One pixel more
  // is allowed for the soft edge of the last letter.
  EXPECT_GT(rightmost, size.width * 0.8);
  EXPECT_LE(rightmost, size.width + 1);
}

TEST(CGBitmapContextTest, DegenerateDrawingDrawsNothingAndLeavesTheContextWorking) {
  auto context = bitmap(10, 10);
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  // Saving and restoring confines each broken transform, and the clip made under it, to its own
  // step.
  context->saveGState();
  context->scaleCTM(0, 1);
  context->fillRect(CGRectMake(0, 0, 10, 10));
  context->clipToRect(CGRectMake(0, 0, 10, 10));  // through a transform that squashes everything: clips all
  context->restoreGState();
  context->saveGState();
  context->translateCTM(NAN, 0);
  context->fillRect(CGRectMake(0, 0, 10, 10));
  context->restoreGState();
  CGMutablePath broken;
  broken.addLines({{0, 0}, {INFINITY, 5}, {5, 5}});
  context->fillPath(broken);
  // A dash of nothing but zeros has no length to advance by. It is outside any saved state and
  // stays set to the end of the test.
  context->setLineDash(0, {0, 0});
  context->setLineWidth(NAN);
  context->strokeRect(CGRectMake(1, 1, 5, 5));
  CGGradient gradient({CGColorCreateSRGB(0, 0, 1, 1), CGColorCreateSRGB(0, 0, 1, 1)}, {});
  context->drawRadialGradient(gradient, {5, 5}, -1, {5, 5}, 5, 0);
  context->drawText("x", CGTextStyle{"sans-serif", 0, NAN}, CGColorBlack, CGRectMake(0, 0, 10, 10));
  // Stays in force until it is set to 1 below, so the next fill has no usable alpha.
  context->setAlpha(NAN);
  context->fillRect(CGRectMake(0, 0, 10, 10));
  // One check covers every step above, as none of them clears the bitmap.
  EXPECT_EQ(paintedPixels(*context), 0);

  // Only alpha and line width are put right. The zero dash is still set, so the unbroken stroke
  // shows that it is ignored.
  context->setAlpha(1);
  context->setLineWidth(2);
  context->strokeRect(CGRectMake(1, 1, 8, 8));
  context->fillRect(CGRectMake(4, 4, 2, 2));
  EXPECT_EQ(context->pixelAt(5, 5), red);
  EXPECT_EQ(context->pixelAt(1, 5), (CGPixel{0, 0, 0, 255}));  // the stroke, in the default black
}

TEST(CGBitmapContextTest, OnlyTheOneLayoutIsMade) {
  const auto rgb = CGColorSpaceCreateDeviceRGB();
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 10, 10, 16, 0, rgb, kCGImageAlphaPremultipliedFirst));
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 10, 10, 8, 0, rgb, kCGImageAlphaLast));
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 10, 10, 8, 0, CGColorSpace{CGColorSpace::Model::gray},
                                     kCGImageAlphaPremultipliedFirst));
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 0, 10, 8, 0, rgb, kCGImageAlphaPremultipliedFirst));
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 100000, 10, 8, 0, rgb, kCGImageAlphaPremultipliedFirst));
  // Ten pixels of four bytes need 40 bytes a row, so 20 is too short and the 40 below is enough.
  EXPECT_FALSE(CGBitmapContextCreate(nullptr, 10, 10, 8, 20, rgb, kCGImageAlphaPremultipliedFirst));
  EXPECT_TRUE(CGBitmapContextCreate(nullptr, 10, 10, 8, 40, rgb, kCGImageAlphaPremultipliedFirst));
}

TEST(CGBitmapContextTest, AnImageOfTheContextKeepsThePixelsOfItsMoment) {
  auto context = bitmap(4, 4);
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  context->fillRect(CGRectMake(0, 0, 4, 4));
  auto image = CGBitmapContextCreateImage(context);
  // Clearing comes after the image was taken. The image still reads red, so it does not follow
  // later drawing.
  context->clearRect(CGRectMake(0, 0, 4, 4));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(1, 1), red);
  EXPECT_EQ(CGImageGetWidth(image), 4u);
}

}  // namespace
}  // namespace platform
