/*
 * Draws through the AppKit layer into a bitmap and checks the resulting pixels, the graphics state
 * and the recorded operations. The fixture makes a bitmap and holds its context as the current one
 * for the rest of the test, so a test calls drawInto before it draws. Paths, gradients,
 * compositing, appearance-dependent colours and text are each tried on small bitmaps whose
 * expected pixels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGradient.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSStringDrawing.h"
#include "platform/coregraphics/CGBitmapContext.h"

namespace platform {
namespace {

constexpr CGPixel clear{0, 0, 0, 0};
constexpr CGPixel red{255, 0, 0, 255};
constexpr CGPixel blue{0, 0, 255, 255};

// Draws through AppKit into a bitmap of the size for the test's scope.
class Drawing : public ::testing::Test {
 protected:
  void drawInto(int width, int height) {
    bitmap = CGBitmapContext::create(width, height);
    // Calling this again within a test ends the earlier scope before the new one begins, as the
    // gradient cases do for each angle.
    scope.emplace(NSGraphicsContext::graphicsContextWithCGContext(bitmap, false));
  }
  CGPixel at(int x, int y) const { return bitmap->pixelAt(x, y); }

  std::shared_ptr<CGBitmapContext> bitmap;
  std::optional<ScopedGraphicsContext> scope;
};

TEST_F(Drawing, WithoutACurrentContextNothingIsDrawnAndNothingFails) {
  ASSERT_FALSE(NSGraphicsContext::currentContext());
  NSColor::redColor()->setFill();
  NSRectFill(CGRectMake(0, 0, 10, 10));
  NSBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 10, 10))->stroke();
  NSGradient::withStartingColor(NSColor::redColor(), NSColor::blueColor())->drawInRect(CGRectMake(0, 0, 5, 5), 0);
  // There is no matching save for this restore, which has to be harmless too.
  NSGraphicsContext::restoreGraphicsState();
}

TEST_F(Drawing, SavingTheGraphicsStateKeepsTheContextAndItsState) {
  drawInto(10, 10);
  auto context = NSGraphicsContext::currentContext();
  NSGraphicsContext::saveGraphicsState();
  // The red fill and the switch to another context both come after the save, and the single
  // restore has to undo both: the first context is current again, with its black fill.
  NSColor::redColor()->setFill();
  auto other = NSGraphicsContext::graphicsContextWithCGContext(CGContext::recording(), true);
  NSGraphicsContext::setCurrentContext(other);
  NSGraphicsContext::restoreGraphicsState();
  EXPECT_EQ(NSGraphicsContext::currentContext(), context);
  EXPECT_EQ(context->cgContext().gstate().fillColor, CGColorBlack);
  EXPECT_TRUE(other->isFlipped());
}

TEST_F(Drawing, BezierPathsFillStrokeAndClipInTheCurrentColours) {
  drawInto(30, 30);
  NSColor::redColor()->set();
  NSBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 30, 30))->fill();
  EXPECT_EQ(at(15, 15), red);
  EXPECT_EQ(at(0, 0), clear);

  // The clip limits the blue fill to x below 15. Pixel (2, 2) lies outside the disc, about 18 from
  // its centre against a radius of 15, so its blue can come from this fill alone; (28, 28) is
  // outside both disc and clip.
  NSGraphicsContext::saveGraphicsState();
  NSBezierPath::clipRect(CGRectMake(0, 0, 15, 30));
  NSColor::blueColor()->setFill();
  NSRectFill(CGRectMake(0, 0, 30, 30));
  NSGraphicsContext::restoreGraphicsState();
  EXPECT_EQ(at(2, 2), blue);
  EXPECT_EQ(at(28, 28), clear);

  auto line = NSBezierPath::bezierPath();
  line->moveToPoint({20, 0});
  line->lineToPoint({20, 30});
  // A width of 4 centred on x = 20 covers 18 to 22, so the pixels at 19 and 21 are both painted.
  // The clip must have been lifted by the restore, or nothing would show here.
  line->setLineWidth(4);
  NSColor::blueColor()->setStroke();
  line->stroke();
  EXPECT_EQ(at(19, 5), blue);
  EXPECT_EQ(at(21, 5), blue);
  // The path's width held for its own stroke only.
  EXPECT_EQ(NSGraphicsContext::currentContext()->cgContext().gstate().lineWidth, 1);
}

TEST_F(Drawing, BezierPathsKnowTheirBoundsAndInside) {
  auto rounded = NSBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, 20, 10), 5, 5);
  EXPECT_EQ(rounded->bounds(), CGRectMake(0, 0, 20, 10));
  EXPECT_TRUE(rounded->containsPoint({10, 5}));
  // The corner's circle is centred at (5, 5) with radius 5, and (0.5, 0.5) is about 6.4 away from
  // it, so it is inside the bounds but outside the path.
  EXPECT_FALSE(rounded->containsPoint({0.5, 0.5}));
  EXPECT_EQ(NSBezierPath::bezierPath()->bounds(), CGRectZero);
  auto arc = NSBezierPath::bezierPath();
  arc->appendBezierPathWithArcWithCenter({0, 0}, 10, 0, 90);
  // Angles are in degrees: the quarter turn from 0 to 90 ends at (0, 10). The tolerance is for the
  // cosine of 90 degrees, which is not exactly 0 in floating point.
  EXPECT_NEAR(arc->currentPoint().x, 0, 1e-9);
  EXPECT_NEAR(arc->currentPoint().y, 10, 1e-9);
}

TEST_F(Drawing, ARadialGradientInAPathStartsAtTheRelativeCentre) {
  // With 41 pixels and a disc from 0.5 to 40.5, the centre falls at 20.5, the middle of pixel (20,
  // 20). The relative centre (0, 0) means the middle of the path's bounds.
  drawInto(41, 41);
  auto gradient = NSGradient::withStartingColor(NSColor::redColor(), NSColor::blueColor());
  auto disc = NSBezierPath::bezierPathWithOvalInRect(CGRectMake(0.5, 0.5, 40, 40));
  gradient->drawInBezierPath(*disc, CGPoint{0, 0});
  EXPECT_EQ(at(20, 20), red);
  EXPECT_EQ(at(0, 0), clear);  // outside the disc
  EXPECT_GT(at(20, 1).blue, 100);
}

TEST_F(Drawing, ALinearGradientRunsAlongItsAngle) {
  auto gradient = NSGradient::withColors({NSColor::redColor(), NSColor::blueColor()}, {0, 1});
  ASSERT_TRUE(gradient);
  struct Case {
    CGFloat angle;
    CGPoint startPixel, endPixel;
  };
  // Pixel rows count down from the top while the drawing's y axis points up, so the 90 degree
  // gradient starts at row 19 and ends at row 0.
  for (const Case& c : {Case{0, {0, 10}, {19, 10}}, Case{90, {10, 19}, {10, 0}}, Case{180, {19, 10}, {0, 10}}}) {
    drawInto(20, 20);
    gradient->drawInRect(CGRectMake(0, 0, 20, 20), c.angle);
    const CGPixel start = at(static_cast<int>(c.startPixel.x), static_cast<int>(c.startPixel.y));
    const CGPixel end = at(static_cast<int>(c.endPixel.x), static_cast<int>(c.endPixel.y));
    EXPECT_GT(start.red, 230) << c.angle;
    EXPECT_GT(end.blue, 230) << c.angle;
  }
  // No gradient is made from a single colour, from two colours with one location, or with a
  // missing end colour.
  EXPECT_FALSE(NSGradient::withColors({NSColor::redColor()}));
  EXPECT_FALSE(NSGradient::withColors({NSColor::redColor(), NSColor::blueColor()}, {0}));
  EXPECT_FALSE(NSGradient::withStartingColor(NSColor::redColor(), nullptr));
}

TEST_F(Drawing, FillingWithSourceInPaintsOnlyWhereThereIsCoverage) {
  drawInto(20, 10);
  NSColor::redColor()->setFill();
  NSRectFill(CGRectMake(0, 0, 10, 10));
  NSColor::blueColor()->setFill();
  // Source-in scales the new colour by the alpha already there: the opaque left half turns blue
  // and the empty right half stays clear. The operation lasts for this one fill, as the blend mode
  // afterwards shows.
  NSRectFillUsingOperation(CGRectMake(0, 0, 20, 10), NSCompositingOperation::SourceIn);
  EXPECT_EQ(at(5, 5), blue);
  EXPECT_EQ(at(15, 5), clear);
  EXPECT_EQ(NSGraphicsContext::currentContext()->cgContext().gstate().blendMode, CGBlendMode::normal);
}

TEST_F(Drawing, CatalogColoursAreSetAsTheDrawingAppearanceResolvesThem) {
  drawInto(4, 4);
  {
    ScopedDrawingAppearance dark{NSAppearance(NSAppearanceNameDarkAqua)};
    // The colour is resolved when it is set, not when it is used: the dark appearance has ended by
    // the time the rectangle is filled, and the dark variant is still painted.
    NSColor::systemBlueColor()->setFill();
  }
  NSRectFill(CGRectMake(0, 0, 4, 4));
  EXPECT_EQ(at(1, 1), (CGPixel{10, 132, 255, 255}));
}

TEST_F(Drawing, TextIsDrawnInTheFontAndColour) {
  drawInto(80, 20);
  auto font = NSFont::systemFontOfSize(13);
  EXPECT_EQ(textStyleOf(*font).family, "sans-serif");
  drawText("Text", CGRectMake(0, 0, 80, 20), *font, *NSColor::redColor());
  const auto& drawn = std::get<cgop::DrawText>(bitmap->operations().back());
  EXPECT_EQ(drawn.text, "Text");
  EXPECT_EQ(drawn.color, CGColorCreateSRGB(1, 0, 0, 1));
  EXPECT_EQ(drawn.style.pointSize, 13);
  // Counting strongly red pixels shows that glyphs were painted without assuming their exact
  // shapes, which depend on the font found.
  int redPixels = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) redPixels += at(x, y).red > 200 && at(x, y).alpha > 200;
  EXPECT_GT(redPixels, 10);
}

}  // namespace
}  // namespace platform
