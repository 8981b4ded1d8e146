/*
 * Checks colours built from hex numbers, channel values, grey levels and random draws, and the
 * fixed colours offered as globals. One helper compares the colour space and all four channels.
 * Colours made from red, green and blue are expected in sRGB, and those made from a white or black
 * level in the grey space. The random source can be passed in, which makes its arithmetic testable
 * with known draws.
 */
#include "Sources/QVKit/Color.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::NSColorSpace;

struct Channels {
  double red, green, blue, alpha;
};

// The space is compared by address, so it has to be the platform's shared object. Channels are
// compared exactly, with no tolerance, so expected values are best written as the same division by
// 255. A null colour ends the helper before it is dereferenced.
void expectColor(const QVKit::ColorRef& color, const NSColorSpace& space, Channels expected) {
  ASSERT_TRUE(color);
  EXPECT_EQ(color->colorSpace(), &space);
  EXPECT_EQ(color->redComponent(), expected.red);
  EXPECT_EQ(color->greenComponent(), expected.green);
  EXPECT_EQ(color->blueComponent(), expected.blue);
  EXPECT_EQ(color->alphaComponent(), expected.alpha);
}

TEST(Colors, FromHexNumbers) {
  struct Case {
    std::uint64_t value;
    Channels channels;
  };
  // The low 24 bits hold red, green and blue from high to low: 0xFF8000 gives 255, 128 and 0, each
  // divided by 255. Alpha is 1 throughout.
  const Case cases[] = {
      {0xFF8000, {1.0, 128 / 255.0, 0, 1}},
      {0x1FF8000, {1.0, 128 / 255.0, 0, 1}},  // bits above the low 24 are ignored
      {0xFFFFFFFFFF000000, {0, 0, 0, 1}},
      {0x000000, {0, 0, 0, 1}},
      {0xFFFFFF, {1, 1, 1, 1}},
      {0x123456, {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    expectColor(QVKit::Hex(c.value), NSColorSpace::sRGBColorSpace(), c.channels);
  }
}

TEST(Colors, FromChannelsAndGreyLevels) {
  // Colour channels run from 0 to 255 and are divided by 255, so 51 becomes 0.2, while alpha is
  // already a fraction and is taken as it stands.
  expectColor(QVKit::RGBA(255, 0, 0, 0.5), NSColorSpace::sRGBColorSpace(), {1, 0, 0, 0.5});
  expectColor(QVKit::RGBA(0, 51, 255, 1), NSColorSpace::sRGBColorSpace(), {0, 0.2, 1, 1});
  expectColor(QVKit::RGB(0), NSColorSpace::sRGBColorSpace(), {0, 0, 0, 1});
  expectColor(QVKit::RGB(255), NSColorSpace::sRGBColorSpace(), {1, 1, 1, 1});
  expectColor(QVKit::RGB(102), NSColorSpace::sRGBColorSpace(), {0.4, 0.4, 0.4, 1});

  const auto& grey = NSColorSpace::genericGamma22GrayColorSpace();
  // In the grey space a single level answers for red, green and blue alike, so the three expected
  // values are equal.
  expectColor(QVKit::BlackColorAlpha(0.3), grey, {0, 0, 0, 0.3});
  expectColor(QVKit::WhiteColorAlpha(0.7), grey, {1, 1, 1, 0.7});
  expectColor(QVKit::WhiteColor(0.25, 0.5), grey, {0.25, 0.25, 0.25, 0.5});
}

TEST(Colors, RandomChannelsAreDrawsModulo255) {
  // 254 stays as it is, while 255 and 0xFFFFFFFF are both multiples of 255 and leave 0. The
  // bounds-checked at() would throw on a fourth draw, so alpha cannot come from one.
  std::vector<std::uint32_t> draws{254, 255, 0xFFFFFFFF};
  size_t next = 0;
  auto color = QVKit::RandomColor([&] { return draws.at(next++); });
  EXPECT_EQ(next, 3U);
  expectColor(color, NSColorSpace::sRGBColorSpace(), {254 / 255.0, 0, 0, 1});

  // A remainder is at most 254, so a channel stays strictly below 1.0 and a random colour is never
  // pure white.
  for (int i = 0; i < 1000; ++i) {
    auto random = QVKit::RandomColor();
    ASSERT_LT(random->redComponent(), 1.0);
    ASSERT_LT(random->greenComponent(), 1.0);
    ASSERT_LT(random->blueComponent(), 1.0);
    ASSERT_EQ(random->alphaComponent(), 1.0);
  }
}

TEST(Colors, TheGlobalsAreMadeOnceFromThePlatformsColours) {
  struct Case {
    // The pointer type picks the overload without parameters, which matters for WhiteColor, as it
    // can also be called with a level and an alpha.
    QVKit::ColorRef (*global)();
    platform::NSColor::Ref platform;
  };
  const Case cases[] = {
      {QVKit::WhiteColor, platform::NSColor::whiteColor()},
      {QVKit::BlackColor, platform::NSColor::blackColor()},
      {QVKit::ClearColor, platform::NSColor::clearColor()},
      {QVKit::GrayColor, platform::NSColor::grayColor()},
      {QVKit::DarkGrayColor, platform::NSColor::darkGrayColor()},
      {QVKit::LightGrayColor, platform::NSColor::lightGrayColor()},
      {QVKit::RedColor, platform::NSColor::redColor()},
      {QVKit::GreenColor, platform::NSColor::greenColor()},
      {QVKit::OrangeColor, platform::NSColor::orangeColor()},
      {QVKit::YellowColor, platform::NSColor::yellowColor()},
      {QVKit::BlueColor, platform::NSColor::blueColor()},
      {QVKit::SystemBlueColor, platform::NSColor::systemBlueColor()},
      {QVKit::ControlAccentColor, platform::NSColor::controlAccentColor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform->description());
    // Two calls must give the same reference. Against the platform's colour only the value is
    // compared, since that may be another object.
    EXPECT_EQ(c.global(), c.global());
    EXPECT_TRUE(c.global()->isEqual(*c.platform));
  }
  EXPECT_EQ(QVKit::ClearColor()->alphaComponent(), 0);
}

}  // namespace
