/*
 * Checks the two ways of filling an image view: drawing a centred crop of the image as a new one,
 * and handing the image to the view's layer. The crop arithmetic is tested on its own, then the
 * whole drawing path, which finishes later and is therefore polled. The last test covers the
 * helper that builds a configured image view.
 */
#include "Sources/NSImageView/AspectFill.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "platform/quartzcore/CALayer.h"
#include "tests/support/Eventually.h"

namespace {

using namespace platform;

platform::NSImage::Ref filledImage(CGSize size) {
  auto image = std::make_shared<platform::NSImage>(size);
  image->lockFocus();
  NSColor::colorWithRed(0, 1, 0, 1)->setFill();
  NSRectFill({{0, 0}, size});
  image->unlockFocus();
  return image;
}

TEST(AspectFillTest, TheCropKeepsTheViewsRatioCentred) {
  struct Case {
    CGSize image;
    CGSize view;
    CGRect crop;
  };
  // The view's 2:1 ratio keeps the full width of 400 and a height of 400 / 2 = 200, so (400 - 200)
  // / 2 = 100 is cut off above and below. The second row does the same sideways, and equal ratios
  // cut nothing.
  for (const Case& c : {Case{{400, 400}, {200, 100}, CGRectMake(0, 100, 400, 200)},
                        Case{{400, 400}, {100, 200}, CGRectMake(100, 0, 200, 400)},
                        Case{{300, 100}, {300, 100}, CGRectMake(0, 0, 300, 100)}}) {
    EXPECT_EQ(NSImageView::aspectFillCrop(c.image, c.view), c.crop);
  }
}

TEST(AspectFillTest, TheViewShowsTheDrawnCropOnceBothQueuesRan) {
  UIDriver driver;
  auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 200, 100));
  auto source = filledImage({400, 400});
  view->setImage(source);
  NSImageView::aspectFill(*view);
  // The work passes through another queue before it returns to the main one, so a single run of
  // the driver may come too early. A changed image pointer marks the end.
  ASSERT_TRUE(testsupport::eventually(
      [&] {
        driver.runUntilIdle();
        return view->image() != source;
      },
      std::chrono::seconds(10)));
  // The new image has the size of the view, not the 400 x 200 of the crop.
  EXPECT_EQ(view->image()->size(), (CGSize{200, 100}));
  EXPECT_NEAR(view->image()->representations().front()->colorAtX(100, 50)->cgColor().green, 1, 0.01);
}

TEST(AspectFillTest, NothingHappensWithoutAnImageOrASize) {
  UIDriver driver;
  auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 0, 100));
  // The first call has no image; the second, below, has an image but a view of zero width. Either
  // alone must stop the work.
  NSImageView::aspectFill(*view);
  view->setImage(filledImage({10, 10}));
  auto shown = view->image();
  NSImageView::aspectFill(*view);
  driver.runUntilIdle();
  EXPECT_EQ(view->image(), shown);
}

TEST(AspectFillTest, TheLayerShowsTheImageAndNoneClearsIt) {
  platform::NSImageView view;
  NSImageView::setAspectFillImage(view, filledImage({10, 10}));
  ASSERT_TRUE(view.layer());
  EXPECT_EQ(view.layer()->contentsGravity(), kCAGravityResizeAspectFill);
  EXPECT_TRUE(view.layer()->masksToBounds());
  EXPECT_TRUE(view.layer()->contents());
  // The image goes to the layer's contents only, so the view's own image stays null.
  EXPECT_EQ(view.image(), nullptr);
  NSImageView::setAspectFillImage(view, nullptr);
  EXPECT_FALSE(view.layer()->contents());
  // Clearing the image removes the contents but keeps the view layer-backed.
  EXPECT_TRUE(view.wantsLayer());
}

TEST(AspectFillTest, TheTemplateFlagIsSetOnTheSharedImage) {
  auto image = filledImage({10, 10});
  auto view = NSImageView::imageView(image, true, NSImageScaling::AxesIndependently, NSImageAlignment::Top,
                                     NSImageFrameStyle::Photo);
  // The flag lands on the caller's own image object, not on a copy, so other users of that image
  // see it too.
  EXPECT_TRUE(image->isTemplate());
  EXPECT_EQ(view->imageScaling(), NSImageScaling::AxesIndependently);
  EXPECT_EQ(view->imageAlignment(), NSImageAlignment::Top);
  EXPECT_EQ(view->imageFrameStyle(), NSImageFrameStyle::Photo);
  // An unknown name still gives a view, with a null image, even though the template flag is asked
  // for.
  auto unnamed = NSImageView::imageView("no such image", true, NSImageScaling::None, NSImageAlignment::Center);
  EXPECT_EQ(unnamed->image(), nullptr);
  EXPECT_EQ(unnamed->imageFrameStyle(), NSImageFrameStyle::None);
}

}  // namespace
