/*
 * Checks the pixels that a snapshot of a view or window produces: layers, nested views, child
 * windows, appearance and button marks. The tests build a small view tree or window group, render
 * it at a given scale and read single pixels, whose rows count from the top while unflipped views
 * count from the bottom. Where a theme decides the colour, only limits are tested instead of exact
 * values.
 */
#include "platform/appkit/Snapshot.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSImage.h"
#include "platform/appkit/UIDriver.h"
#include "platform/quartzcore/CALayer.h"

namespace {

using platform::CGPixel;
using platform::CGRectMake;

CGPixel rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return CGPixel{r, g, b, a}; }

TEST(Snapshot, ALayerBackedViewShowsItsRoundedBackground) {
  auto view = std::make_shared<platform::NSView>(CGRectMake(30, 40, 100, 60));
  view->setWantsLayer(true);
  view->layer()->setBackgroundColor(platform::CGColorCreateSRGB(1, 136.0 / 255, 0, 1));
  view->layer()->setCornerRadius(10);
  // The view's origin plays no part: the image covers its 100 by 60 bounds at one pixel per point.
  auto image = platform::Snapshot::image(*view, 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 100);
  EXPECT_EQ(image->height(), 60);
  EXPECT_EQ(image->pixelAt(50, 30), rgba(255, 136, 0, 255));
  // Outside the rounded corner: the arc's centre is (10, 10), and the pixel's centre at (1.5, 1.5)
  // is about 12 away, more than the radius of 10.
  EXPECT_EQ(image->pixelAt(1, 1), rgba(0, 0, 0, 0));
  // A view without a size gives no image.
  EXPECT_EQ(platform::Snapshot::image(*std::make_shared<platform::NSView>(), 1), nullptr);
}

// Fills its bounds' lower half (in its own coordinates) with the colour.
struct HalfFill : platform::NSView {
  HalfFill(platform::CGRect frame, platform::CGColor color, bool flipped) : NSView(frame), color(color), flipped(flipped) {}
  bool isFlipped() const override { return flipped; }
  void draw(platform::CGRect) override {
    platform::NSColor::colorWithCGColor(color)->setFill();
    // The same rectangle from y 0 lands at the bottom of an unflipped view and at the top of a
    // flipped one.
    platform::NSRectFill(CGRectMake(0, 0, bounds().size.width, bounds().size.height / 2));
  }
  platform::CGColor color;
  bool flipped;
};

TEST(Snapshot, EachViewDrawsInItsOwnCoordinatesAndSubviewsOverTheirSuperview) {
  auto root = std::make_shared<HalfFill>(CGRectMake(0, 0, 20, 20), platform::CGColorCreateSRGB(1, 0, 0, 1), false);
  // Covers the right half of the root, x 10 to 20, over its full height.
  auto flipped = std::make_shared<HalfFill>(CGRectMake(10, 0, 10, 20), platform::CGColorCreateSRGB(0, 0, 1, 1), true);
  root->addSubview(flipped);
  auto image = platform::Snapshot::image(*root, 1);
  ASSERT_TRUE(image);
  // Rows count from the top: the root's lower half is red, the flipped subview's upper half blue.
  EXPECT_EQ(image->pixelAt(5, 15), rgba(255, 0, 0, 255));
  EXPECT_EQ(image->pixelAt(5, 5), rgba(0, 0, 0, 0));
  EXPECT_EQ(image->pixelAt(15, 5), rgba(0, 0, 255, 255));
  // The subview paints nothing in its lower half, so the root's red shows through there.
  EXPECT_EQ(image->pixelAt(15, 15), rgba(255, 0, 0, 255));
  flipped->setHidden(true);
  // With the subview hidden nothing covers this pixel, since the root fills only its lower half.
  EXPECT_EQ(platform::Snapshot::image(*root, 1)->pixelAt(15, 5), rgba(0, 0, 0, 0));
}

TEST(Snapshot, AWindowShowsItsBackgroundThenItsChildWindowsInOrderAndScales) {
  platform::UIDriver driver;
  auto parent = platform::NSWindow::make(CGRectMake(100, 100, 40, 40), platform::NSWindowStyleMaskBorderless);
  parent->setBackgroundColor(platform::NSColor::redColor());
  auto first = platform::NSWindow::make(CGRectMake(110, 110, 20, 20), platform::NSWindowStyleMaskBorderless);
  first->setBackgroundColor(platform::NSColor::colorWithRed(0, 1, 0, 1));
  auto second = platform::NSWindow::make(CGRectMake(120, 120, 20, 20), platform::NSWindowStyleMaskBorderless);
  second->setBackgroundColor(platform::NSColor::blueColor());
  parent->orderFront(nullptr);
  parent->addChildWindow(first, platform::NSWindowAbove);
  parent->addChildWindow(second, platform::NSWindowAbove);
  auto image = platform::Snapshot::image(*parent, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 80);
  EXPECT_EQ(image->pixelAt(2, 2), rgba(255, 0, 0, 255));
  // At scale 2 this is point (12.5, 27.5) from the top left, so about 12.5 above the bottom edge,
  // or (112.5, 112.5) on the screen. Only the first child reaches there; the second starts at 120.
  EXPECT_EQ(image->pixelAt(25, 55), rgba(0, 255, 0, 255));
  // About (122.5, 122.5) on the screen, where both children overlap.
  EXPECT_EQ(image->pixelAt(45, 35), rgba(0, 0, 255, 255)) << "the later child covers the earlier one";
}

TEST(Snapshot, AViewDrawsForItsOwnAppearance) {
  struct AppearanceSwatch : platform::NSView {
    using NSView::NSView;
    void draw(platform::CGRect) override {
      // The colour depends on what is current during draw, so the snapshot has to make the view's
      // own appearance current before calling it.
      bool dark = platform::NSAppearance::currentDrawingAppearance().isDark();
      (dark ? platform::NSColor::blackColor() : platform::NSColor::whiteColor())->setFill();
      platform::NSRectFill(bounds());
    }
  };
  auto view = std::make_shared<AppearanceSwatch>(CGRectMake(0, 0, 4, 4));
  view->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  EXPECT_EQ(platform::Snapshot::image(*view, 1)->pixelAt(1, 1), rgba(0, 0, 0, 255));
  // The same view is rendered again, so a picture kept from the dark round would fail here.
  view->setAppearance(platform::NSAppearance(platform::NSAppearanceNameAqua));
  EXPECT_EQ(platform::Snapshot::image(*view, 1)->pixelAt(1, 1), rgba(255, 255, 255, 255));
}

TEST(Snapshot, AButtonDrawsATemplateImageInItsTitleColour) {
  // A black square with a clear border, marked as a template.
  auto image = std::make_shared<platform::NSImage>(platform::CGSize{10, 10});
  image->lockFocus();
  platform::NSColor::blackColor()->setFill();
  platform::NSRectFill(CGRectMake(2, 2, 6, 6));
  image->unlockFocus();
  image->setTemplate(true);
  auto button = platform::NSButton::buttonWithImage(image, nullptr, nullptr);
  button->setBordered(false);
  // As large as the image, so the pixels of the button and the image coincide: the square covers 2
  // to 8 and (0, 0) lies in the clear border.
  button->setFrame(CGRectMake(0, 0, 10, 10));
  button->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  auto dark = platform::Snapshot::image(*button, 1);
  EXPECT_GT(dark->pixelAt(5, 5).red, 200) << "light on dark";
  EXPECT_EQ(dark->pixelAt(0, 0).alpha, 0) << "clear stays clear";
  // An explicit tint takes the place of the title colour, so the exact value can be tested.
  button->setContentTintColor(platform::NSColor::colorWithRed(1, 0, 0, 1));
  EXPECT_EQ(platform::Snapshot::image(*button, 1)->pixelAt(5, 5), rgba(255, 0, 0, 255));
  // The button still holds this image, so the change shows in the next snapshot. The tint stays
  // set but no longer applies.
  image->setTemplate(false);
  EXPECT_EQ(platform::Snapshot::image(*button, 1)->pixelAt(5, 5), rgba(0, 0, 0, 255)) << "other images keep their colours";
  EXPECT_EQ(image->cgImage()->pixelAt(5, 5), rgba(0, 0, 0, 255)) << "the image itself is left alone";
}

TEST(Snapshot, AnOnCheckboxShowsAWhiteTickAndAnOnRadioButtonAWhiteDot) {
  auto checkbox = platform::NSButton::checkboxWithTitle("", nullptr, nullptr);
  checkbox->setFrame(CGRectMake(0, 0, 40, 20));
  checkbox->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  // The mark is 14 points square at x 2, centred: the tick's lowest corner is near (8, 12).
  EXPECT_LT(platform::Snapshot::image(*checkbox, 1)->pixelAt(8, 12).red, 150) << "off: no tick";
  checkbox->setState(platform::NSControlStateValueOn);
  auto on = platform::Snapshot::image(*checkbox, 1);
  // Red alone tells the tick from the accent, which stays below 100; blue is tested too because
  // white needs both.
  EXPECT_GT(on->pixelAt(8, 12).red, 200) << "the tick";
  EXPECT_GT(on->pixelAt(8, 12).blue, 200);
  EXPECT_LT(on->pixelAt(5, 6).red, 100) << "the accent around it";

  auto radio = platform::NSButton::radioButtonWithTitle("", nullptr, nullptr);
  radio->setFrame(CGRectMake(0, 0, 40, 20));
  radio->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  radio->setState(platform::NSControlStateValueOn);
  auto dot = platform::Snapshot::image(*radio, 1);
  // The mark spans x 2 to 16 and y 3 to 17, so its centre is (9, 10). The point (5, 10) is 4 away
  // from it, inside the circle but beyond the dot.
  EXPECT_GT(dot->pixelAt(9, 10).red, 200) << "the dot";
  EXPECT_LT(dot->pixelAt(5, 10).red, 100) << "the accent around it";
}

}  // namespace
