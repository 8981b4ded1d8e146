/*
 * Checks how colours are built, described, converted, compared and turned into Core Graphics
 * colours. A component colour carries its own space and numbers, while a catalog or dynamic colour
 * looks them up when asked. That lookup uses the current drawing appearance if one is in force,
 * then the shared application's appearance, and light when there is no application. The fixture
 * starts its tests without a shared application, and runApplication installs one with a chosen
 * appearance.
 */
#include "platform/appkit/NSColor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/appkit/NSApplication.h"
#include "tests/support/Preferences.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(NSColor, ConstructorsUseTheSRGBAndGreyGammaSpaces) {
  auto red = NSColor::colorWithRed(1, 0, 0, 0.5);
  EXPECT_EQ(red->type(), NSColorType::componentBased);
  EXPECT_EQ(red->colorSpace(), &NSColorSpace::sRGBColorSpace());
  EXPECT_EQ(red->description(), "sRGB IEC61966-2.1 colorspace 1 0 0 0.5");

  auto grey = NSColor::colorWithWhite(0.25, 1);
  EXPECT_EQ(grey->colorSpace(), &NSColorSpace::genericGamma22GrayColorSpace());
  EXPECT_EQ(grey->description(), "Generic Gray Gamma 2.2 Profile colorspace 0.25 1");
  // A grey has one white value, and the red, green and blue getters answer with it instead of
  // failing.
  EXPECT_EQ(grey->redComponent(), 0.25);
  EXPECT_EQ(grey->blueComponent(), 0.25);

  auto p3 = NSColor::colorWithColorSpace(NSColorSpace::displayP3ColorSpace(), {0.1, 0.2, 0.3, 1});
  ASSERT_TRUE(p3);
  EXPECT_EQ(p3->greenComponent(), 0.2);
  // An sRGB colour needs four numbers, three components and then alpha, so a list of three gives a
  // null colour.
  EXPECT_FALSE(NSColor::colorWithColorSpace(NSColorSpace::sRGBColorSpace(), {0.1, 0.2, 1}));
}

TEST(NSColor, StandardColoursAreSharedObjectsWithThePlatformsValues) {
  // This compares pointers, so repeated calls must hand out the same object and not merely an
  // equal one.
  EXPECT_EQ(NSColor::whiteColor(), NSColor::whiteColor());
  struct Case {
    NSColor::Ref color;
    const char* description;
  };
  // Numbers print with up to six significant digits, so a third reads 0.333333. Catalog colours
  // print their names instead, which keeps these rows independent of the appearance.
  const Case cases[] = {
      {NSColor::whiteColor(), "Generic Gray Gamma 2.2 Profile colorspace 1 1"},
      {NSColor::blackColor(), "Generic Gray Gamma 2.2 Profile colorspace 0 1"},
      {NSColor::clearColor(), "Generic Gray Gamma 2.2 Profile colorspace 0 0"},
      {NSColor::grayColor(), "Generic Gray Gamma 2.2 Profile colorspace 0.5 1"},
      {NSColor::darkGrayColor(), "Generic Gray Gamma 2.2 Profile colorspace 0.333333 1"},
      {NSColor::lightGrayColor(), "Generic Gray Gamma 2.2 Profile colorspace 0.666667 1"},
      {NSColor::redColor(), "sRGB IEC61966-2.1 colorspace 1 0 0 1"},
      {NSColor::greenColor(), "sRGB IEC61966-2.1 colorspace 0 1 0 1"},
      {NSColor::blueColor(), "sRGB IEC61966-2.1 colorspace 0 0 1 1"},
      {NSColor::orangeColor(), "sRGB IEC61966-2.1 colorspace 1 0.5 0 1"},
      {NSColor::yellowColor(), "sRGB IEC61966-2.1 colorspace 1 1 0 1"},
      {NSColor::systemBlueColor(), "Catalog color: System systemBlueColor"},
      {NSColor::controlAccentColor(), "Catalog color: System controlAccentColor"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.color->description(), c.description);
}

TEST(NSColor, ConvertingBetweenModelsSpreadsOrWeighsTheComponents) {
  // Grey to RGB copies the white value into the three components and carries alpha over unchanged:
  // 0.4 at 0.5 becomes 0.4 0.4 0.4 0.5.
  auto grey = NSColor::colorWithWhite(0.4, 0.5)->colorUsingColorSpace(NSColorSpace::sRGBColorSpace());
  EXPECT_EQ(grey->colorSpace(), &NSColorSpace::sRGBColorSpace());
  EXPECT_EQ(grey->description(), "sRGB IEC61966-2.1 colorspace 0.4 0.4 0.4 0.5");

  auto white = NSColor::colorWithRed(1, 1, 1, 1)->colorUsingColorSpace(NSColorSpace::deviceGrayColorSpace());
  EXPECT_DOUBLE_EQ(white->whiteComponent(), 1.0);
  // RGB to grey is a weighted sum, not an average: pure green gives its Rec. 709 luminance weight,
  // 0.7152, where an average would give 0.333. The weights add up to 1, so white stays 1 above.
  EXPECT_NEAR(NSColor::greenColor()->whiteComponent(), 0.7152, 1e-12);

  // Between two RGB spaces the numbers stay as they are and only the space changes.
  auto same = NSColor::redColor()->colorUsingColorSpace(NSColorSpace::genericRGBColorSpace());
  EXPECT_EQ(same->description(), "Generic RGB colorspace 1 0 0 1");
}

TEST(NSColor, EqualityComparesSpaceComponentsAndAlpha) {
  EXPECT_TRUE(NSColor::colorWithRed(1, 0, 0, 1)->isEqual(*NSColor::redColor()));
  EXPECT_FALSE(NSColor::colorWithRed(1, 0, 0, 0.5)->isEqual(*NSColor::redColor()));
  // Both are opaque white, but the grey and the sRGB space differ, and that alone makes them
  // unequal.
  EXPECT_FALSE(NSColor::colorWithWhite(1, 1)->isEqual(*NSColor::colorWithRed(1, 1, 1, 1)));
  EXPECT_TRUE(NSColor::systemBlueColor()->colorWithAlphaComponent(1)->isEqual(*NSColor::systemBlueColor()));
  // Catalog colours are compared by identity and not by what they resolve to: with no accent
  // chosen, the accent colour resolves to the same blue.
  EXPECT_FALSE(NSColor::systemBlueColor()->isEqual(*NSColor::controlAccentColor()));
  EXPECT_EQ(NSColor::redColor()->colorWithAlphaComponent(0.25)->alphaComponent(), 0.25);
}

class CatalogColors : public ::testing::Test {
 protected:
  void SetUp() override { root_.addUser("tester", getuid()); }
  void TearDown() override { NSApplication::replaceSharedForTesting(previous_); }

  // Installs an application with the given appearance as the shared one. Catalog colours read it
  // when they resolve, so colours fetched before the call change their answers too.
  void runApplication(const char* appearance) {
    auto application = std::make_shared<NSApplication>();
    application->setAppearance(NSAppearance(appearance));
    previous_ = NSApplication::replaceSharedForTesting(application);
  }

  testsupport::TemporaryRoot root_;
  // This initialiser runs while the fixture is being built, so a test body begins with no shared
  // application and light colours until it calls runApplication.
  std::shared_ptr<NSApplication> previous_ = NSApplication::replaceSharedForTesting(nullptr);
};

TEST_F(CatalogColors, SystemColoursResolveForTheApplicationsAppearance) {
  auto blue = NSColor::systemBlueColor();
  // A catalog colour has no space of its own; only the colour it resolves to has one.
  EXPECT_EQ(blue->colorSpace(), nullptr);
  EXPECT_EQ(blue->catalogNameComponent(), "System");
  EXPECT_EQ(blue->colorNameComponent(), "systemBlueColor");
  EXPECT_EQ(NSColor::redColor()->colorNameComponent(), std::nullopt);

  // No application object: the light appearance.
  EXPECT_EQ(blue->greenComponent(), 122 / 255.0);
  runApplication(NSAppearanceNameDarkAqua.c_str());
  // The same object answered 122 / 255 a moment ago, so a resolved value must not be cached across
  // a change of appearance.
  EXPECT_EQ(blue->greenComponent(), 132 / 255.0);
  // Converting takes a snapshot: the result is a plain component colour holding the dark values.
  auto resolved = blue->colorUsingColorSpace(NSColorSpace::sRGBColorSpace());
  EXPECT_EQ(resolved->type(), NSColorType::componentBased);
  EXPECT_EQ(resolved->redComponent(), 10 / 255.0);
}

TEST_F(CatalogColors, TheAccentColourFollowsTheUsersChoiceEachTimeItResolves) {
  // Fetched once, before the choices are written, so the loop shows one object following the
  // preference.
  auto accent = NSColor::controlAccentColor();
  struct Case {
    Value choice;
    NSColor::Ref sameAs;
  };
  // The null row must stay first: it writes nothing, and later rows leave their value behind for
  // the next to overwrite. The last rows fall back to blue. The string "2" must not be read as
  // yellow, and the largest 64-bit integer must not be narrowed, since its low 32 bits are -1,
  // which means grey.
  const Case cases[] = {
      {Value(), NSColor::systemBlueColor()},     {Value(-1), NSColor::systemGrayColor()},
      {Value(0), NSColor::systemRedColor()},     {Value(1), NSColor::systemOrangeColor()},
      {Value(2), NSColor::systemYellowColor()},  {Value(3), NSColor::systemGreenColor()},
      {Value(5), NSColor::systemPurpleColor()},
      {Value(6), NSColor::systemPinkColor()},    {Value(7), NSColor::systemBlueColor()},
      {Value("2"), NSColor::systemBlueColor()},  {Value(std::numeric_limits<std::int64_t>::max()), NSColor::systemBlueColor()},
      {Value(-2), NSColor::systemBlueColor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.description());
    if (!c.choice.isNull()) testsupport::setGlobalPreference("AppleAccentColor", c.choice);
    // Both sides are converted first, because two catalog colours with different names are unequal
    // even when they look the same.
    auto expected = c.sameAs->colorUsingColorSpace(NSColorSpace::sRGBColorSpace());
    EXPECT_TRUE(accent->colorUsingColorSpace(NSColorSpace::sRGBColorSpace())->isEqual(*expected));
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class DrawingAppearance : public CatalogColors {};

TEST_F(DrawingAppearance, CatalogColoursResolveForTheDrawingAppearanceElseTheApplications) {
  auto blue = NSColor::systemBlueColor();
  runApplication(NSAppearanceNameAqua.c_str());
  EXPECT_EQ(NSAppearance::currentDrawingAppearance().name(), NSAppearanceNameAqua);
  {
    ScopedDrawingAppearance drawing{NSAppearance(NSAppearanceNameDarkAqua)};
    EXPECT_EQ(blue->cgColor(), CGColorCreateSRGB(10 / 255.0, 132 / 255.0, 1, 1));
    // An empty scope hides the dark one around it, so the colour resolves for the application's
    // Aqua again. Both scopes end at the closing brace, the inner one first.
    ScopedDrawingAppearance back(std::nullopt);
    EXPECT_EQ(blue->cgColor(), CGColorCreateSRGB(0, 122 / 255.0, 1, 1));
  }
  EXPECT_EQ(blue->greenComponent(), 122 / 255.0);
  NSAppearance(NSAppearanceNameDarkAqua).performAsCurrentDrawingAppearance([&] {
    EXPECT_EQ(blue->greenComponent(), 132 / 255.0);
  });
}

TEST_F(DrawingAppearance, ADynamicColourAsksItsProviderEachTimeItResolves) {
  std::vector<std::string> askedFor;
  // The provider captures askedFor by reference, so the list is declared first and outlives the
  // colour. It records one entry per call.
  auto dynamic = NSColor::colorWithName(std::nullopt, [&](const NSAppearance& appearance) {
    askedFor.push_back(appearance.name());
    return appearance.isDark() ? NSColor::blackColor() : NSColor::colorWithRed(1, 0, 0, 0.5);
  });
  EXPECT_EQ(dynamic->type(), NSColorType::catalog);
  EXPECT_EQ(dynamic->cgColor(), CGColorCreateSRGB(1, 0, 0, 0.5));
  EXPECT_EQ(dynamic->alphaComponent(), 0.5);
  {
    ScopedDrawingAppearance drawing{NSAppearance(NSAppearanceNameVibrantDark)};
    EXPECT_EQ(dynamic->cgColor(), CGColorBlack);
    // A new opacity replaces the provided colour's.
    EXPECT_EQ(dynamic->colorWithAlphaComponent(0.25)->cgColor(), CGColorCreateSRGB(0, 0, 0, 0.25));
  }
  // Four resolutions make four calls: cgColor and alphaComponent under Aqua, then the two cgColor
  // calls under vibrant dark. Neither type() nor making the variant with a new opacity adds a
  // call.
  EXPECT_EQ(askedFor, (std::vector<std::string>{NSAppearanceNameAqua, NSAppearanceNameAqua,
                                                NSAppearanceNameVibrantDark, NSAppearanceNameVibrantDark}));
  EXPECT_TRUE(dynamic->isEqual(*dynamic));
  EXPECT_FALSE(dynamic->isEqual(*NSColor::blackColor()));
  // A provider that returns a null colour resolves to clear instead of being dereferenced.
  auto nothing = NSColor::colorWithName("empty", [](const NSAppearance&) { return NSColor::Ref(); });
  EXPECT_EQ(nothing->cgColor(), CGColorClear);
}

TEST_F(DrawingAppearance, DynamicColoursAnsweringEachOtherResolveClearInsteadOfRecursingForever) {
  // The providers hold each other weakly, since strong references would keep both colours alive
  // for good. The first lambda captures this variable by reference, so it sees the value assigned
  // after the second colour exists.
  std::weak_ptr<NSColor> weakSecond;
  auto first = NSColor::colorWithName("first", [&](const NSAppearance&) { return weakSecond.lock(); });
  std::weak_ptr<NSColor> weakFirst = first;
  auto second = NSColor::colorWithName("second", [weakFirst](const NSAppearance&) { return weakFirst.lock(); });
  weakSecond = second;
  // The first colour asks the second, which answers with the first again; resolution stops there
  // and yields clear.
  EXPECT_EQ(first->cgColor(), CGColorClear);
  // A provider answering another dynamic colour resolves through it.
  auto viaOther = NSColor::colorWithName("via", [](const NSAppearance&) {
    return NSColor::colorWithName("inner", [](const NSAppearance&) { return NSColor::redColor(); });
  });
  EXPECT_EQ(viaOther->cgColor(), CGColorCreateSRGB(1, 0, 0, 1));
}

TEST_F(DrawingAppearance, ColoursConvertToCoreGraphicsInSRGB) {
  EXPECT_EQ(NSColor::colorWithWhite(0.5, 1)->cgColor(), CGColorCreateSRGB(0.5, 0.5, 0.5, 1));
  auto roundTrip = NSColor::colorWithCGColor(CGColorCreateSRGB(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(roundTrip->colorSpace(), &NSColorSpace::sRGBColorSpace());
  EXPECT_EQ(roundTrip->cgColor(), CGColorCreateSRGB(0.1, 0.2, 0.3, 0.4));
}

}  // namespace
}  // namespace platform
