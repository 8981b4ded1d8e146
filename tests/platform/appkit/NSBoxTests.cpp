/*
 * Checks a box in two ways: by the frame it gives its content view and by the pixels it draws into
 * a snapshot. The content frame is the bounds less border, margins and a shown title, and it is
 * worked out again whenever one of these or the box's size changes. The snapshots are taken at
 * scale 1, so one pixel is one point and the expected colours can be read off at whole
 * coordinates.
 */
#include "platform/appkit/NSBox.h"

#include <gtest/gtest.h>

#include "platform/appkit/Snapshot.h"
#include "platform/appkit/StandardDrawing.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGPixel;
using platform::CGRectMake;
using platform::NSBox;
using platform::NSBoxType;
using platform::NSTitlePosition;

// Without a title the content frame depends on border and margins alone, and the Custom type lets
// the test set border, fill and corner radius.
std::shared_ptr<NSBox> customBox(platform::CGRect frame) {
  auto box = std::make_shared<NSBox>(frame);
  box->setBoxType(NSBoxType::Custom);
  box->setTitlePosition(NSTitlePosition::NoTitle);
  return box;
}

TEST(NSBox, TheContentViewFillsTheBoundsLessBorderAndMarginsOnEveryChange) {
  auto box = customBox(CGRectMake(10, 20, 200, 100));
  box->setBorderWidth(2);
  box->setContentViewMargins({5, 8});
  EXPECT_EQ(box->contentView()->superview(), box);
  // Border and margin add up on each side: 2 + 5 = 7 across and 2 + 8 = 10 up and down, which
  // leaves 200 - 14 = 186 by 100 - 20 = 80.
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(7, 10, 186, 80));
  box->setContentViewMargins({0, 0});
  box->setBorderWidth(0);
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(0, 0, 200, 100));
  box->setFrameSize({50, 30});
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(0, 0, 50, 30));
  // Two margins of 40 need 80 points in a box of 50 by 30. The size stops at zero instead of going
  // negative.
  box->setContentViewMargins({40, 40});
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(40, 40, 0, 0)) << "margins larger than the box leave nothing";
}

TEST(NSBox, AShownTitleTakesABandAtTheTopOrBottom) {
  auto box = std::make_shared<NSBox>(CGRectMake(0, 0, 200, 100));
  const platform::CGFloat band = box->titleRect().size.height;
  ASSERT_GT(band, 0) << "a new box shows its title at the top";
  // Border and margins take 6 on each side, leaving 188 by 88. The title band comes off the height
  // alone and the origin stays at 6.
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(6, 6, 188, 88 - band)) << "the top is at high y in a box that is not flipped";
  // At the bottom the same band also pushes the origin up, since y grows upwards here.
  box->setTitlePosition(NSTitlePosition::AtBottom);
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(6, 6 + band, 188, 88 - band));
  box->setTitle("");
  EXPECT_EQ(box->contentView()->frame(), CGRectMake(6, 6, 188, 88)) << "an empty title takes no room";
}

TEST(NSBox, ReplacingTheContentViewKeepsItsSubviewsWithTheNewOne) {
  auto box = customBox(CGRectMake(0, 0, 100, 100));
  auto first = box->contentView();
  auto replacement = std::make_shared<platform::NSView>();
  replacement->addSubview(std::make_shared<platform::NSView>());
  // The old content view is taken out and the new one put in and sized at once, so the box still
  // has exactly one subview.
  box->setContentView(replacement);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(replacement->superview(), box);
  EXPECT_EQ(replacement->frame(), CGRectMake(6, 6, 88, 88)) << "inside the default border and margins";
  EXPECT_EQ(box->subviews().size(), 1u);
  box->setContentView(nullptr);
  ASSERT_TRUE(box->contentView());
  EXPECT_NE(box->contentView(), replacement) << "none puts an empty view in its place";
}

TEST(NSBox, ACustomBoxFillsItsRoundedRectangleAndStrokesItsBorderInside) {
  auto box = customBox(CGRectMake(0, 0, 100, 60));
  box->setCornerRadius(15);
  box->setBorderWidth(0);
  box->setFillColor(platform::NSColor::colorWithRed(1, 0, 0, 1));
  auto image = platform::Snapshot::image(*box, 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(50, 30), (CGPixel{255, 0, 0, 255}));
  // With a radius of 15 the arc's centre is at (15, 15), about 19 points from this pixel, so the
  // pixel is outside the shape and stays clear.
  EXPECT_EQ(image->pixelAt(1, 1), (CGPixel{0, 0, 0, 0})) << "the corner is rounded off";
  EXPECT_EQ(image->pixelAt(50, 0), (CGPixel{255, 0, 0, 255})) << "no border is drawn at width 0";

  box->setCornerRadius(0);
  // The border lies wholly inside the bounds: 4 points cover columns 0 to 3, and column 5 already
  // shows the fill.
  box->setBorderWidth(4);
  box->setBorderColor(platform::NSColor::colorWithRed(0, 0, 1, 1));
  image = platform::Snapshot::image(*box, 1);
  EXPECT_EQ(image->pixelAt(1, 30), (CGPixel{0, 0, 255, 255}));
  EXPECT_EQ(image->pixelAt(3, 30), (CGPixel{0, 0, 255, 255}));
  EXPECT_EQ(image->pixelAt(5, 30), (CGPixel{255, 0, 0, 255}));
}

TEST(NSBox, TransparentAndEmptyBoxesDrawNothing) {
  auto box = customBox(CGRectMake(0, 0, 40, 40));
  box->setFillColor(platform::NSColor::colorWithRed(1, 0, 0, 1));
  // The fill colour stays set; transparency alone keeps it from being drawn.
  box->setTransparent(true);
  EXPECT_EQ(platform::Snapshot::image(*box, 1)->pixelAt(20, 20), (CGPixel{0, 0, 0, 0}));
  auto empty = customBox(platform::CGRectZero);
  empty->setBorderWidth(3);
  // A box without area gives no image at all, even with a border width set.
  EXPECT_EQ(platform::Snapshot::image(*empty, 1), nullptr);
}

TEST(NSBox, APrimaryBoxDrawsTheControlColourAndTheSeparatorALine) {
  platform::UIDriver driver;
  auto box = std::make_shared<NSBox>(CGRectMake(0, 0, 80, 40));
  box->setTitlePosition(NSTitlePosition::NoTitle);
  auto image = platform::Snapshot::image(*box, 1);
  const auto control = platform::standardDrawing::controlColor();
  EXPECT_EQ(image->pixelAt(40, 20).alpha, 255);
  // One step of tolerance, because the colour component is a fraction and the pixel a whole
  // number.
  EXPECT_NEAR(image->pixelAt(40, 20).red, control.red * 255, 1);

  box->setBoxType(NSBoxType::Separator);
  image = platform::Snapshot::image(*box, 1);
  // In a height of 40 the middle falls on the edge between rows 19 and 20. The line may land in
  // either or both, so their alphas are added.
  EXPECT_GT(image->pixelAt(40, 19).alpha + image->pixelAt(40, 20).alpha, 0) << "the line through the middle";
  EXPECT_EQ(image->pixelAt(40, 5).alpha, 0);
}

}  // namespace
