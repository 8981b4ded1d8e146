/*
 * Checks the text made for byte sizes and for shortened counts. File, disk and network sizes go by
 * powers of 1000 and memory sizes by powers of 1024. Counts use the platform's compact names from
 * macOS 12 and the kit's own units before it, so a temporary root supplies the system version and
 * the preferences that select each path. Without an explicit locale, the language comes from the
 * preferences matched against the bundle's localizations.
 */
#include "Sources/QVKit/CountFormatting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "tests/support/Preferences.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::ByteCountFormatter;
using platform::Locale;
using platform::Value;

TEST(ByteSizes, FourStylesOnAnyIntegerType) {
  // Zero is spelled out, in KB unless the allowed units say otherwise. Kilobytes are shown whole,
  // so -1,500 bytes become -2 KB, while 1,500,000 keeps its decimal as 1.5 MB.
  EXPECT_EQ(QVKit::fileSizeString(0), "Zero KB");
  EXPECT_EQ(QVKit::fileSizeString(std::uint8_t{200}), "200 bytes");
  EXPECT_EQ(QVKit::fileSizeString(std::int16_t{-1500}), "-2 KB");
  EXPECT_EQ(QVKit::fileSizeString(1'500'000U), "1.5 MB");
  // 1,073,741,824 is 1024 cubed and so exactly 1 GB. Below, 1,572,864 divided by 1024 is 1,536,
  // which stays in KB because no other unit is allowed.
  EXPECT_EQ(QVKit::memorySizeString(std::int64_t{1'073'741'824}), "1 GB");
  EXPECT_EQ(QVKit::memorySizeString(1'572'864, ByteCountFormatter::useKB), "1,536 KB");
  EXPECT_EQ(QVKit::diskSizeString(1'234'567'890L), "1.23 GB");
  EXPECT_EQ(QVKit::diskSizeString(0, ByteCountFormatter::useMB), "Zero MB");
  EXPECT_EQ(QVKit::networkSpeedString(2'500'000), "2.5 MB");
  EXPECT_EQ(QVKit::networkSpeedString(999), "999 bytes");
}

TEST(ByteSizes, CountsBeyondTheSigned64BitRangeStopAtItsEnds) {
  // A plain conversion of the largest unsigned value would wrap to -1; it is held at
  // 9,223,372,036,854,775,807 instead. That is 9.22 EB in powers of 1000 and 8 EB in powers of
  // 1024.
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(QVKit::fileSizeString(std::numeric_limits<std::uint64_t>::max()), QVKit::fileSizeString(largest));
  EXPECT_EQ(QVKit::fileSizeString(std::uint64_t{largest} + 1), "9.22 EB");
  EXPECT_EQ(QVKit::memorySizeString(std::numeric_limits<std::uint64_t>::max()), "8 EB");
  EXPECT_EQ(QVKit::diskSizeString(std::numeric_limits<unsigned long long>::max()), "9.22 EB");
}

TEST(ByteSizes, HidingSpacesAndAppendingAUnit) {
  struct Case {
    bool hideSpace;
    std::optional<std::string> appending;
    const char* disk;
    const char* network;
  };
  // Only the space between number and unit is removed. The appended text is added afterwards as it
  // stands, so " per second" keeps its own leading space.
  const Case cases[] = {
      {false, std::nullopt, "1.5 MB", "1.5 MB"},
      {true, std::nullopt, "1.5MB", "1.5MB"},
      {true, "/s", "1.5MB/s", "1.5MB/s"},
      {false, "/s", "1.5 MB/s", "1.5 MB/s"},
      {true, " per second", "1.5MB per second", "1.5MB per second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    EXPECT_EQ(QVKit::diskSizeString(1'500'000, ByteCountFormatter::useAll, c.hideSpace, c.appending), c.disk);
    EXPECT_EQ(QVKit::networkSpeedString(1'500'000, ByteCountFormatter::useAll, c.hideSpace, c.appending),
              c.network);
  }
  EXPECT_EQ(QVKit::diskSizeString(0, ByteCountFormatter::useAll, true, "/s"), "ZeroKB/s");
  EXPECT_EQ(QVKit::diskSizeString(1'000, ByteCountFormatter::useAll, true), "1KB");
}

class CompactCounts : public ::testing::Test {
 protected:
  // Preferences belong to a user, so the root needs a record for the uid that runs the tests.
  CompactCounts() { root.addUser("tester", getuid()); }

  testsupport::TemporaryRoot root;
};

struct CountCase {
  const char* locale;
  std::int64_t value;
  const char* text;
};

TEST_F(CompactCounts, FromMacOS12ThePlatformsCompactNames) {
  // A shortened number keeps a decimal only with a single digit before the point: 1,500 is 1.5K
  // but 12,345 is 12K. Units follow the language: Chinese starts at 10,000 and leaves 9,999 whole,
  // while Korean already has a unit for 1,000. The German text has a no-break space before its
  // unit.
  const CountCase cases[] = {
      {"en", 0, "0"},           {"en", 999, "999"},          {"en", 1'000, "1K"},
      {"en", 1'500, "1.5K"},    {"en", 12'345, "12K"},       {"en", 12'345'678, "12M"},
      {"en", -2'500, "-2.5K"},  {"en", 5'000'000'000, "5B"}, {"zh-Hans", 0, "0"},
      {"zh-Hans", 9'999, "9999"}, {"zh-Hans", 12'345, "1.2万"}, {"zh-Hans", 123'456'789, "1.2亿"},
      {"ja", 12'345, "1.2万"},  {"ko", 1'500, "1.5천"},     {"de", 12'345'678, "12\u00A0Mio."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << " " << c.value);
    EXPECT_EQ(QVKit::countString(c.value, Locale(c.locale)), c.text);
  }
  // Unlike the byte sizes, counts above the signed range are not cut off:
  // 18,446,744,073,709,551,615 divided by a million million gives 18,446,744.
  EXPECT_EQ(QVKit::countString(std::numeric_limits<std::uint64_t>::max(), Locale("en")), "18,446,744T");
}

TEST_F(CompactCounts, BeforeMacOS12TheKitsOwnUnits) {
  testsupport::useSystemVersion(root, "11.6");
  // Here one decimal is kept at any size, so 12,345,678 is 12.3M and not 12M. B is the largest
  // unit outside Chinese, which turns two million million into 2,000B. The sign plays no part in
  // choosing the unit: -50,000 is scaled like 50,000.
  const CountCase cases[] = {
      {"en", 0, "0"},
      {"en", 999, "999"},
      {"en", 1'000, "1K"},
      {"en", 1'500, "1.5K"},
      {"en", 12'345'678, "12.3M"},
      {"en", 5'000'000'000, "5B"},
      {"en", -2'500, "-2.5K"},
      {"en", 999'999, "1,000K"},  // the unit is chosen before rounding
      {"en", 1'250, "1.2K"},      // half to even
      {"en_GB", 2'000'000'000'000, "2,000B"},
      {"zh-Hans", 9'999, "9,999"},
      {"zh-Hans", 10'000, "1万"},
      {"zh-Hans", 12'345, "1.2万"},
      {"zh-Hans", 123'456'789, "1.2亿"},
      {"zh-Hant", -50'000, "-5万"},
      {"zh_CN", 100'000'000, "1亿"},
      {"de_DE", 1'500, "1,5K"},
      {"ja", 12'345, "12.3K"},  // only Chinese counts in 万
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << " " << c.value);
    EXPECT_EQ(QVKit::countString(c.value, Locale(c.locale)), c.text);
  }
  EXPECT_EQ(QVKit::countString(std::numeric_limits<std::uint64_t>::max(), Locale("en")), "18,446,744,073.7B");
}

TEST_F(CompactCounts, WithoutALocaleTheApplicationsLanguageDecides) {
  testsupport::ScopedMainBundle main(root, {{"CFBundleIdentifier", "com.example.counts"}});
  // An empty strings file is enough, since its folder is what makes the language available in the
  // bundle.
  main.writeResource("en.lproj/Localizable.strings", "");
  main.writeResource("zh-Hans.lproj/Localizable.strings", "");

  EXPECT_EQ(QVKit::countString(12'345), "12K");  // the system's preferred language, en-US
  testsupport::setDefault("AppleLanguages", Value::Array{"zh-Hans-CN", "en"});
  EXPECT_EQ(QVKit::countString(12'345), "1.2万");
  testsupport::setDefault("AppleLanguages", Value::Array{"zh-Hans", 3});  // not all texts: the system's list
  EXPECT_EQ(QVKit::countString(12'345), "12K");
  // The application's unusable list is still in place, so this change shows that the global list
  // is the one consulted next.
  testsupport::setGlobalPreference("AppleLanguages", Value::Array{"zh-Hans"});
  EXPECT_EQ(QVKit::countString(12'345), "1.2万");
}

TEST_F(CompactCounts, BeforeMacOS12TheLanguagePicksTheUnitsAndTheRegionTheDigits) {
  testsupport::useSystemVersion(root, "10.15.7");
  // The region is German throughout, so the decimal comma and the grouping point stay the same
  // while the language changes below.
  testsupport::setGlobalPreference("AppleLocale", "de_DE");
  testsupport::ScopedMainBundle main(root, {{"CFBundleIdentifier", "com.example.counts"}});
  main.writeResource("zh-Hans.lproj/Localizable.strings", "");
  main.writeResource("fr.lproj/Localizable.strings", "");
  testsupport::setDefault("AppleLanguages", Value::Array{"zh-Hans"});

  EXPECT_EQ(QVKit::countString(12'345), "1,2万");
  // 12,345,678 divided by 10,000 is 1,234.5678, rounded to 1,234.6 and written the German way.
  EXPECT_EQ(QVKit::countString(12'345'678), "1.234,6万");
  // French has no units of its own on this path and gets K, still with the comma of the German
  // region.
  testsupport::setDefault("AppleLanguages", Value::Array{"fr"});
  EXPECT_EQ(QVKit::countString(1'500), "1,5K");
}

TEST_F(CompactCounts, NoFittingLocalizationFallsBackToTheDevelopmentOneThenEnglish) {
  testsupport::useSystemVersion(root, "11.0");
  {
    testsupport::ScopedMainBundle main(root, {{"CFBundleIdentifier", "com.example.dev"},
                                              {"CFBundleDevelopmentRegion", "zh-Hans"}},
                                       "/Applications/Dev.app");
    main.writeResource("de.lproj/Localizable.strings", "");
    // Japanese is not among the localizations, so the development region decides. It gives Chinese
    // units although the bundle has no folder for that language.
    testsupport::setDefault("AppleLanguages", Value::Array{"ja"});
    EXPECT_EQ(QVKit::countString(12'345), "1.2万");
  }
  testsupport::ScopedMainBundle main(root, {{"CFBundleIdentifier", "com.example.none"}}, "/Applications/None.app");
  // A Chinese folder alone is not enough: with neither a match nor a development region the result
  // is English, so 12.345 thousand is shown as 12.3K.
  main.writeResource("zh-Hans.lproj/Localizable.strings", "");
  testsupport::setDefault("AppleLanguages", Value::Array{"ja"});
  EXPECT_EQ(QVKit::countString(12'345), "12.3K");
}

}  // namespace
