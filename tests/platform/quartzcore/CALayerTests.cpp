/*
 * Checks the layer tree and its geometry, then renders small layers and compares single pixels.
 * Layer coordinates have their origin at the bottom left unless the geometry is flipped, while
 * pixel rows count from the top, so the expected rows are often mirrored. Most images come
 * straight from the renderer; the delegate test draws a parent into a bitmap context instead, to
 * show where a sublayer's own drawing lands.
 */
#include "platform/quartzcore/CALayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/quartzcore/CALayerRenderer.h"

namespace platform {
namespace {

constexpr CGPixel clear{0, 0, 0, 0};
// Colour components run from 0 to 1 and pixel components from 0 to 255, so 136 / 255.0 comes back
// as exactly 136 in orangePixel.
constexpr CGColor orange{1, 136 / 255.0, 0, 1};
constexpr CGPixel orangePixel{255, 136, 0, 255};
constexpr CGPixel bluePixel{0, 0, 255, 255};

// Without a background the layer paints nothing itself, which leaves the pixels clear wherever no
// sublayer draws.
CALayer::Ref layerWithFrame(const CGRect& frame, std::optional<CGColor> background = std::nullopt) {
  auto layer = CALayer::layer();
  layer->setFrame(frame);
  layer->setBackgroundColor(background);
  return layer;
}

TEST(CALayerTest, TheFrameIsTheBoundsAroundThePositionAtTheAnchorPoint) {
  auto layer = layerWithFrame(CGRectMake(10, 20, 100, 60));
  EXPECT_EQ(layer->bounds(), CGRectMake(0, 0, 100, 60));
  // The anchor starts in the middle, so the position is 10 + 100 / 2 = 60 and 20 + 60 / 2 = 50.
  EXPECT_EQ(layer->position(), (CGPoint{60, 50}));
  // Moving the anchor leaves the position alone, so the frame shifts until its origin lies at (60,
  // 50).
  layer->setAnchorPoint({0, 0});
  EXPECT_EQ(layer->frame(), CGRectMake(60, 50, 100, 60));
}

TEST(CALayerTest, SublayersKeepTheirOrderAndAWeakSuperlayer) {
  auto parent = CALayer::layer();
  auto a = CALayer::layer(), b = CALayer::layer(), c = CALayer::layer();
  parent->addSublayer(a);
  parent->addSublayer(c);
  // The list runs from back to front, so below c means just before it.
  parent->insertSublayerBelow(b, c);
  EXPECT_EQ(parent->sublayers(), (std::vector<CALayer::Ref>{a, b, c}));
  // Inserting a layer that is already in the list moves it; it must not appear twice.
  parent->insertSublayerAbove(a, c);
  EXPECT_EQ(parent->sublayers(), (std::vector<CALayer::Ref>{b, c, a}));
  parent->insertSublayerAtIndex(a, 0);
  EXPECT_EQ(parent->sublayers(), (std::vector<CALayer::Ref>{a, b, c}));
  EXPECT_EQ(b->superlayer(), parent);

  auto other = CALayer::layer();
  other->addSublayer(b);
  EXPECT_EQ(parent->sublayers(), (std::vector<CALayer::Ref>{a, c}));
  EXPECT_EQ(b->superlayer(), other);
  // The replacement still belongs to other, so it has to leave there before it takes the place of
  // a.
  parent->replaceSublayer(a, b);
  EXPECT_EQ(parent->sublayers(), (std::vector<CALayer::Ref>{b, c}));
  EXPECT_FALSE(a->superlayer());
  EXPECT_TRUE(other->sublayers().empty());

  std::weak_ptr<CALayer> gone = parent;
  // This was the last strong reference; a strong link from c back to its superlayer would keep the
  // parent alive.
  parent.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(c->superlayer());
}

TEST(CALayerTest, ALayerIsNeverPutInsideItself) {
  auto top = CALayer::layer(), middle = CALayer::layer(), bottom = CALayer::layer();
  top->addSublayer(middle);
  middle->addSublayer(bottom);
  // Accepting this would close a ring of strong references that is never freed and that a walk
  // down the tree would not leave.
  bottom->addSublayer(top);
  middle->addSublayer(middle);
  EXPECT_TRUE(bottom->sublayers().empty());
  EXPECT_EQ(middle->sublayers(), (std::vector<CALayer::Ref>{bottom}));
  // A refused insertion must also leave the old superlayer in place, so middle may not be detached
  // before the check.
  EXPECT_EQ(middle->superlayer(), top);
}

TEST(CALayerTest, ARoundedOrangeLayerRendersOrangeInsideAndClearInItsCorner) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 100, 60), orange);
  layer->setCornerRadius(10);
  auto image = CALayerRenderer::renderImage(*layer);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 100);
  EXPECT_EQ(image->height(), 60);
  EXPECT_EQ(image->pixelAt(50, 30), orangePixel);
  // The corner's circle is centred at (10, 10), and the middle of this pixel is about 12 away (8.5
  // × √2), beyond the radius of 10.
  EXPECT_EQ(image->pixelAt(1, 1), clear);
  EXPECT_EQ(image->pixelAt(98, 58), clear);
  EXPECT_EQ(image->pixelAt(50, 1), orangePixel);  // the edges between corners stay straight
}

TEST(CALayerTest, OnlyTheMaskedCornersAreRounded) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 40, 40), orange);
  layer->setCornerRadius(10);
  layer->setMaskedCorners(kCALayerMinXMaxYCorner);  // top left in unflipped geometry
  auto image = CALayerRenderer::renderImage(*layer);
  EXPECT_EQ(image->pixelAt(0, 0), clear);
  EXPECT_EQ(image->pixelAt(39, 0), orangePixel);
  EXPECT_EQ(image->pixelAt(0, 39), orangePixel);
  EXPECT_EQ(image->pixelAt(39, 39), orangePixel);
}

TEST(CALayerTest, ContinuousCornersCutDeeperIntoTheCorner) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 60, 60), orange);
  layer->setCornerRadius(10);
  auto circular = CALayerRenderer::renderImage(*layer);
  layer->setCornerCurve(kCACornerCurveContinuous);
  auto continuous = CALayerRenderer::renderImage(*layer);
  // Along the top edge, 11 points from the corner: a circular corner has ended, a continuous one has not.
  EXPECT_EQ(circular->pixelAt(11, 0), orangePixel);
  // The pixel is partly covered at most, so the test asks for less than full alpha and not for an
  // exact value.
  EXPECT_LT(continuous->pixelAt(11, 0).alpha, 255);
  EXPECT_EQ(continuous->pixelAt(30, 30), orangePixel);
}

TEST(CALayerTest, TheBorderLiesInsideTheBoundsAboveTheSublayers) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 20, 20), orange);
  layer->setBorderWidth(2);
  layer->setBorderColor(CGColor{0, 0, 1, 1});
  layer->addSublayer(layerWithFrame(CGRectMake(0, 0, 20, 20), CGColor{0, 1, 0, 1}));
  auto image = CALayerRenderer::renderImage(*layer);
  EXPECT_EQ(image->pixelAt(0, 10), bluePixel);
  EXPECT_EQ(image->pixelAt(1, 10), bluePixel);
  // A border of 2 takes columns 0 and 1, so column 2 is the first to show the green sublayer.
  EXPECT_EQ(image->pixelAt(2, 10), (CGPixel{0, 255, 0, 255}));
}

TEST(CALayerTest, MasksToBoundsCutsSublayersToTheRoundedShape) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 40, 40));
  layer->setCornerRadius(10);
  // The sublayer sticks out by 10 on each side, so it covers the corner until masking is on; a
  // corner radius alone does not cut it.
  layer->addSublayer(layerWithFrame(CGRectMake(-10, -10, 60, 60), orange));
  EXPECT_EQ(CALayerRenderer::renderImage(*layer)->pixelAt(0, 0), orangePixel);
  layer->setMasksToBounds(true);
  auto masked = CALayerRenderer::renderImage(*layer);
  EXPECT_EQ(masked->pixelAt(0, 0), clear);
  EXPECT_EQ(masked->pixelAt(20, 20), orangePixel);
}

TEST(CALayerTest, SublayersArePlacedByTheirFramesFromTheBottomOrInFlippedGeometryFromTheTop) {
  for (bool flipped : {false, true}) {
    auto layer = layerWithFrame(CGRectMake(0, 0, 20, 20));
    layer->setGeometryFlipped(flipped);
    layer->addSublayer(layerWithFrame(CGRectMake(0, 0, 10, 5), orange));
    auto image = CALayerRenderer::renderImage(*layer);
    // The sublayer is 5 high in a layer of 20, so it fills rows 15 to 19 when measured from the
    // bottom and rows 0 to 4 when flipped.
    const int row = flipped ? 0 : 19;  // rows count from the top
    EXPECT_EQ(image->pixelAt(0, row), orangePixel) << flipped;
    EXPECT_EQ(image->pixelAt(0, 19 - row), clear) << flipped;
  }
}

TEST(CALayerTest, HiddenLayersDrawNothingAndOpacityAppliesToTheWholeLayer) {
  auto layer = layerWithFrame(CGRectMake(0, 0, 10, 10), orange);
  auto child = layerWithFrame(CGRectMake(0, 0, 10, 10), orange);
  layer->addSublayer(child);
  layer->setOpacity(0.5);
  // The layer and its child are first combined into opaque orange and then halved, 255 × 0.5
  // rounded to 128. Halving each one separately would give an alpha of 0.75, about 191.
  EXPECT_EQ(CALayerRenderer::renderImage(*layer)->pixelAt(5, 5).alpha, 128);
  child->setHidden(true);
  layer->setOpacity(1);
  // With the background gone and full opacity, the hidden child is the one thing left that could
  // colour the pixel.
  layer->setBackgroundColor(std::nullopt);
  EXPECT_EQ(CALayerRenderer::renderImage(*layer)->pixelAt(5, 5), clear);
}

// A 4 × 2 pixel image, all orange.
CGImageRef orangeImage() {
  return CGImage::withPremultipliedARGB(4, 2, std::vector<std::uint32_t>(8, 0xFFFF8800));
}

TEST(CALayerTest, ContentsArePlacedByTheGravity) {
  struct Case {
    const std::string& gravity;
    CGRect expected;
  };
  // The image measures 4 × 2 in a layer of 20 × 10. Centred, it starts at ((20 - 4) / 2, (10 - 2)
  // / 2) = (8, 4), and at the top its y is 10 - 2 = 8. Fitting the aspect fills the whole layer
  // because both have a ratio of 2 to 1.
  const Case cases[] = {
      {kCAGravityResize, CGRectMake(0, 0, 20, 10)},       {kCAGravityCenter, CGRectMake(8, 4, 4, 2)},
      {kCAGravityTopLeft, CGRectMake(0, 8, 4, 2)},        {kCAGravityBottomRight, CGRectMake(16, 0, 4, 2)},
      {kCAGravityResizeAspect, CGRectMake(0, 0, 20, 10)}, {kCAGravityLeft, CGRectMake(0, 4, 4, 2)},
  };
  auto layer = layerWithFrame(CGRectMake(0, 0, 20, 10));
  layer->setContents(orangeImage());
  for (const auto& c : cases) {
    layer->setContentsGravity(c.gravity);
    EXPECT_EQ(CALayerRenderer::contentsRect(*layer), c.expected) << c.gravity;
  }
  layer->setContentsGravity(kCAGravityCenter);
  layer->setContentsScale(2);
  // At a scale of 2 the 4 × 2 pixels take up 2 × 1 points, so the centred origin is (18 / 2, 9 /
  // 2) = (9, 4.5).
  EXPECT_EQ(CALayerRenderer::contentsRect(*layer), CGRectMake(9, 4.5, 2, 1));
  layer->setGeometryFlipped(true);
  layer->setContentsScale(1);
  layer->setContentsGravity(kCAGravityTopLeft);
  // In flipped geometry the top edge is y = 0, where it was y = 8 before.
  EXPECT_EQ(CALayerRenderer::contentsRect(*layer), CGRectMake(0, 0, 4, 2));
}

TEST(CALayerTest, ContentsAreDrawnUpright) {
  // Top row orange, bottom row clear.
  auto image = CGImage::withPremultipliedARGB(1, 2, {0xFFFF8800, 0});
  // Flipping changes where things are placed, but it must not turn the image itself upside down.
  for (bool flipped : {false, true}) {
    auto layer = layerWithFrame(CGRectMake(0, 0, 1, 2));
    layer->setGeometryFlipped(flipped);
    layer->setContents(image);
    auto rendered = CALayerRenderer::renderImage(*layer);
    EXPECT_EQ(rendered->pixelAt(0, 0), orangePixel) << flipped;
    EXPECT_EQ(rendered->pixelAt(0, 1), clear) << flipped;
  }
}

// Paints a blue 5 × 5 square at the layer's own origin and counts how often it is asked to.
class CountingDelegate : public CALayerDelegate {
 public:
  void drawLayerInContext(const CALayer&, CGContext& context) override {
    ++draws;
    context.setFillColor(CGColor{0, 0, 1, 1});
    context.fillRect(CGRectMake(0, 0, 5, 5));
  }
  int draws = 0;
};

TEST(CALayerTest, TheDelegateDrawsOverTheBackgroundInTheLayersSpace) {
  // The layer gets a plain pointer, so the delegate is declared first in order to outlive it.
  CountingDelegate delegate;
  auto parent = layerWithFrame(CGRectMake(0, 0, 20, 20));
  auto layer = layerWithFrame(CGRectMake(10, 10, 10, 10), orange);
  layer->setDelegate(&delegate);
  parent->addSublayer(layer);
  auto context = CGBitmapContext::create(20, 20);
  parent->renderInContext(*context);
  EXPECT_EQ(delegate.draws, 1);
  // The layer starts at (10, 10), so the blue square covers 10 to 15 in the parent; y = 12 is row
  // 19 - 12 = 7 from the top.
  EXPECT_EQ(context->pixelAt(12, 7), bluePixel);    // (12, 12) in y-up space
  EXPECT_EQ(context->pixelAt(17, 2), orangePixel);  // (17, 17)
  EXPECT_EQ(context->pixelAt(5, 15), clear);
}

TEST(CALayerTest, AnEmptyLayerRendersNoImage) {
  EXPECT_FALSE(CALayerRenderer::renderImage(*layerWithFrame(CGRectMake(0, 0, 0, 10))));
  // NaN compares false with everything, so a simple check for values of zero or less would let it
  // through.
  EXPECT_FALSE(CALayerRenderer::renderImage(*layerWithFrame(CGRectMake(0, 0, 10, 10)), NAN));
}

}  // namespace
}  // namespace platform
