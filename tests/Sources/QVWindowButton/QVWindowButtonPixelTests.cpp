/*
 * Renders single window buttons to bitmaps at two pixels per point and compares their colours with
 * expected values. A helper builds a button of the wanted type, gives it its state and takes the
 * snapshot. One test then samples the middle pixel, and the other scans the area around the
 * minimise bar.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Sources/QVWindowButton/QVWindowButton.h"
#include "platform/appkit/Snapshot.h"

namespace {

using QVWindowButton::QVWindowButtonType;

struct Look {
  bool active = false;
  bool hover = false;
  bool fullScreen = false;
};

platform::CGImageRef imageOf(QVWindowButtonType type, Look look) {
  auto button = QVWindowButton::QVWindowButton::make(type);
  // At scale 2 the 14.5 point side becomes 29 pixels, an odd number, so pixel 14 is the exact
  // middle.
  button->setFrame(platform::CGRectMake(0, 0, 14.5, 14.5));
  button->setIsActive(look.active);
  button->setIsHover(look.hover);
  button->setIsWindowFullScreen(look.fullScreen);
  return platform::Snapshot::image(*button, 2);
}

bool near(const platform::CGPixel& pixel, int red, int green, int blue, int tolerance = 2) {
  return std::abs(pixel.red - red) <= tolerance && std::abs(pixel.green - green) <= tolerance &&
         std::abs(pixel.blue - blue) <= tolerance;
}

TEST(QVWindowButtonPixels, TheCentreShowsTheDiscOrTheSymbolAtScaleTwo) {
  struct Case {
    QVWindowButtonType type;
    Look look;
    int red, green, blue;
  };
  const Case cases[] = {
      {QVWindowButtonType::close, {true, false, false}, 255, 95, 86},
      {QVWindowButtonType::close, {true, true, false}, 118, 52, 51},  // where the cross meets
      {QVWindowButtonType::close, {false, false, false}, 79, 83, 79},
      {QVWindowButtonType::minimize, {true, false, true}, 94, 98, 94},
      {QVWindowButtonType::minimize, {true, true, true}, 94, 98, 94},
  };
  for (const auto& c : cases) {
    auto image = imageOf(c.type, c.look);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 29);
    auto centre = image->pixelAt(14, 14);
    EXPECT_TRUE(near(centre, c.red, c.green, c.blue))
        << static_cast<int>(c.type) << c.look.hover << ": " << int(centre.red) << ", " << int(centre.green) << ", "
        << int(centre.blue);
  }
}

TEST(QVWindowButtonPixels, TheMinimiseBarHasNoPartialPixels) {
  auto image = imageOf(QVWindowButtonType::minimize, {true, true, false});
  ASSERT_TRUE(image);
  int barPixels = 0;
  // The scan stays clear of the bar's ends: they lie at 3.625 and 10.875 points, or 7.25 and 21.75
  // pixels, while columns 9 to 19 are read.
  for (int row = 6; row < 23; ++row)
    for (int column = 9; column < 20; ++column) {
      auto pixel = image->pixelAt(column, row);
      const bool bar = pixel.red == 153 && pixel.green == 88 && pixel.blue == 1;
      barPixels += bar;
      // A half-covered pixel would mix the bar's red of 153 with the disc's 255 and match neither
      // condition, so blurred edges fail here.
      EXPECT_TRUE(bar || pixel.red >= 250) << column << ", " << row << ": " << int(pixel.red) << ", " << int(pixel.green);
    }
  EXPECT_EQ(barPixels, 4 * 11);
}

}  // namespace
