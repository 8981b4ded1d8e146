/*
 * Checks reading and writing colours as hexadecimal text, scaling their opacity, and colours that
 * follow a light or dark appearance. The text and opacity tests run through tables of plain
 * values. The appearance tests share a fixture that sets the system version and takes away the
 * shared application, since both bear on what such a colour gives; drawing scopes then choose the
 * appearance.
 */
#include "Sources/NSColor/Color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/appkit/NSApplication.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using NSColor::ColorRef;
using platform::CGFloat;

struct RGBA {
  CGFloat red, green, blue, alpha;
};

void expectColor(const ColorRef& color, RGBA expected, const std::string& text) {
  // Returns from this helper only: a null colour is not dereferenced, and the caller goes on with
  // its next case.
  ASSERT_TRUE(color) << text;
  EXPECT_DOUBLE_EQ(color->redComponent(), expected.red) << text;
  EXPECT_DOUBLE_EQ(color->greenComponent(), expected.green) << text;
  EXPECT_DOUBLE_EQ(color->blueComponent(), expected.blue) << text;
  EXPECT_DOUBLE_EQ(color->alphaComponent(), expected.alpha) << text;
}

TEST(HexColor, ValidTextsParse) {
  const RGBA orange{1, 136 / 255.0, 0, 1};
  struct Case {
    std::string text;
    RGBA expected;
  };
  // Short forms double each digit, so F80 is FF8800, with 0x88 = 136. Alpha comes last where it is
  // given: a single 8 becomes 136, while 80 is 128. Space around the text, also the wide U+3000,
  // is dropped.
  const Case cases[] = {
      {"  #ff8800\n", orange},
      {"FF8800", orange},
      {"#F80", orange},
      {"#F808", {1, 136 / 255.0, 0, 136 / 255.0}},
      {"#FF880080", {1, 136 / 255.0, 0, 128 / 255.0}},
      {"#00000000", {0, 0, 0, 0}},
      {"\u3000#aBcDeF\t", {0xAB / 255.0, 0xCD / 255.0, 0xEF / 255.0, 1}},
  };
  for (const auto& c : cases) expectColor(NSColor::colorWithHexString(c.text), c.expected, c.text);
}

TEST(HexColor, TextsThatAreNotAllHexadecimalDigitsGiveNothing) {
  // A scanner reading only leading digits would take "FF 800" for blue and "0xFF8800" for green.
  for (const std::string text : {"#FF880", "#", "", "#GG0000", "FF 800", "0xFF8800", "12345G", "##F80", "#FF8800 x",
                                 "+FF8800", "FF8-80", "#ＦＦ8800"}) {
    EXPECT_FALSE(NSColor::colorWithHexString(text)) << text;
    // The same text gives null above and the clear colour here: hex() falls back where
    // colorWithHexString() reports failure.
    EXPECT_TRUE(NSColor::hex(text)->isEqual(*platform::NSColor::clearColor())) << text;
  }
}

TEST(HexColor, AlphaScalesTheOpacityByTheClampedFactor) {
  auto color = platform::NSColor::colorWithRed(1, 0.5, 0, 0.8);
  struct Case {
    CGFloat factor, alpha;
  };
  // The factor is clamped to between 0 and 1 before it scales the 0.8: 0.5 gives 0.4, while 2 and
  // infinity count as 1. NaN counts as 0.
  const Case cases[] = {{0.5, 0.4}, {2, 0.8}, {1, 0.8}, {-1, 0}, {0, 0}, {NAN, 0}, {INFINITY, 0.8}, {-INFINITY, 0}};
  for (const auto& c : cases) {
    auto result = NSColor::alpha(color, c.factor);
    EXPECT_NEAR(result->alphaComponent(), c.alpha, 1e-12) << c.factor;
    EXPECT_EQ(result->greenComponent(), 0.5);
  }
}

TEST(HexColor, OutputRoundsEachComponentAndShowsAlphaWhenNotOpaque) {
  struct Case {
    ColorRef color;
    std::string hex, withAlpha, withoutAlpha;
  };
  // A component is multiplied by 255 and rounded: 0.5 gives 127.5, so 128 or 80 in hexadecimal.
  // hexString() decides on the rounded alpha: 0.999 becomes FF and is left out.
  const Case cases[] = {
      {platform::NSColor::colorWithRed(1, 0.5, 0, 1), "#FF8000", "#FF8000FF", "#FF8000"},
      {platform::NSColor::colorWithRed(1, 0.5, 0, 0.5), "#FF800080", "#FF800080", "#FF8000"},
      {platform::NSColor::colorWithRed(0, 0, 1, 0.999), "#0000FF", "#0000FFFF", "#0000FF"},
      {platform::NSColor::colorWithWhite(0.2, 1), "#333333", "#333333FF", "#333333"},
      // Out of range and not-a-number components are clamped, NaN as 0.
      {platform::NSColor::colorWithRed(1.5, -0.2, NAN, 1), "#FF0000", "#FF0000FF", "#FF0000"},
      {platform::NSColor::colorWithRed(0, 0, 0, NAN), "#00000000", "#00000000", "#000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NSColor::hexString(*c.color), c.hex);
    EXPECT_EQ(NSColor::hexStringWithAlpha(*c.color), c.withAlpha);
    EXPECT_EQ(NSColor::hexStringWithoutAlpha(*c.color), c.withoutAlpha);
  }
  EXPECT_EQ(NSColor::hexString(*NSColor::hex("#f80a")), "#FF8800AA");
}

class LightDarkColor : public ::testing::Test {
 protected:
  // Members are made before this body runs, so `root` is ready to take the version.
  LightDarkColor() { testsupport::useSystemVersion(root, "10.15"); }
  ~LightDarkColor() override { platform::NSApplication::replaceSharedForTesting(previous); }

  testsupport::TemporaryRoot root;
  // Takes the shared application away and keeps it; the destructor puts it back, so later tests
  // find it unchanged.
  std::shared_ptr<platform::NSApplication> previous = platform::NSApplication::replaceSharedForTesting(nullptr);
  ColorRef light = platform::NSColor::colorWithRed(1, 1, 1, 1);
  ColorRef dark = platform::NSColor::colorWithRed(0, 0, 0, 1);
};

TEST_F(LightDarkColor, FollowsTheAppearanceItIsDrawnIn) {
  auto color = NSColor::colorWithLight(light, dark);
  struct Case {
    const std::string& appearance;
    ColorRef expected;
  };
  const Case cases[] = {{platform::NSAppearanceNameAqua, light},
                        {platform::NSAppearanceNameVibrantLight, light},
                        {platform::NSAppearanceNameDarkAqua, dark},
                        {platform::NSAppearanceNameVibrantDark, dark}};
  // One colour object serves the whole table, so it must choose at each cgColor() call, not when
  // it is made.
  for (const auto& c : cases) {
    platform::ScopedDrawingAppearance drawing{platform::NSAppearance(c.appearance)};
    EXPECT_EQ(color->cgColor(), c.expected->cgColor()) << c.appearance;
  }
  // Outside any drawing: the application's appearance.
  auto application = std::make_shared<platform::NSApplication>();
  application->setAppearance(platform::NSAppearance(platform::NSAppearanceNameDarkAqua));
  // The drawing scopes of the loop have ended, so the dark appearance comes from this application.
  platform::NSApplication::replaceSharedForTesting(application);
  EXPECT_EQ(color->cgColor(), dark->cgColor());
}

TEST_F(LightDarkColor, WithoutADarkColourTheLightOneHoldsEverywhere) {
  auto color = NSColor::colorWithLight(light);
  for (const auto& name : {platform::NSAppearanceNameAqua, platform::NSAppearanceNameDarkAqua,
                           platform::NSAppearanceNameVibrantDark}) {
    platform::ScopedDrawingAppearance drawing{platform::NSAppearance(name)};
    EXPECT_EQ(color->cgColor(), light->cgColor()) << name;
  }
}

TEST_F(LightDarkColor, BeforeMacOS1015TheLightColourIsFixed) {
  // Replaces the fixture's 10.15 before the colour is made, as the version decides which type it
  // gets.
  testsupport::useSystemVersion(root, "10.14.6");
  auto color = NSColor::colorWithLight(platform::NSColor::systemBlueColor(), dark);
  EXPECT_EQ(color->type(), platform::NSColorType::componentBased);
  platform::ScopedDrawingAppearance drawing{platform::NSAppearance(platform::NSAppearanceNameDarkAqua)};
  // The light form of the system blue, even while drawing in dark: neither its own dark form nor
  // the dark colour passed in is used.
  EXPECT_EQ(color->cgColor(), platform::CGColorCreateSRGB(0, 122 / 255.0, 1, 1));
}

}  // namespace
