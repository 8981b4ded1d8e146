/*
 * Checks how locale identifiers are taken apart, how the user's preferences choose a locale and a
 * localization, and how numbers are written for a locale. Most tests walk a table of inputs and
 * expected texts. Those that depend on the current locale first set up a temporary root with a
 * user for the running uid, so that the machine's own settings play no part.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/appkit/IntegerFormatStyle.h"
#include "platform/appkit/Locale.h"
#include "platform/appkit/NumberFormatter.h"
#include "tests/support/Preferences.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(Locale, LanguageCodes) {
  struct Case {
    const char* identifier;
    std::optional<std::string> language;
  };
  const Case cases[] = {
      {"en_US", "en"}, {"zh-Hans", "zh"}, {"zh_CN", "zh"}, {"pt-PT", "pt"}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(Locale(c.identifier).languageCode(), c.language);
  }
}

TEST(Locale, RegionCodes) {
  struct Case {
    const char* identifier;
    std::optional<std::string> region;
  };
  // The region is found after either separator, and a script such as Hans is not taken for one.
  const Case cases[] = {
      {"en_US", "US"}, {"zh-Hans-CN", "CN"}, {"zh_CN", "CN"}, {"en", std::nullopt}, {"zh-Hans", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(Locale(c.identifier).regionCode(), c.region);
  }
}

TEST(Locale, RegionAndLanguagesComeFromTheGlobalPreferences) {
  testsupport::TemporaryRoot root;
  root.addUser("tester", getuid());
  // With no preference set, the defaults are en_US and en-US.
  EXPECT_EQ(Locale::current().identifier(), "en_US");
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en-US"});

  testsupport::setGlobalPreference("AppleLocale", "fr_FR");
  // The 7 is no string and has to be dropped without losing the entries around it.
  testsupport::setGlobalPreference("AppleLanguages", Value::Array{"de-CH", 7, "fr"});
  EXPECT_EQ(Locale::current().identifier(), "fr_FR");
  EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"de-CH", "fr"}));
}

TEST(Locale, PreferredLocalizationsFitByShorterFormsOfThePreference) {
  const std::vector<std::string> localizations{"en", "zh-Hans", "zh_TW", "pt-PT"};
  struct Case {
    std::vector<std::string> preferences;
    std::vector<std::string> fit;
  };
  // A preference is shortened from its end until it fits: zh-Hans-CN becomes zh-Hans. Case and the
  // kind of separator do not matter, and the result keeps the localization's own spelling.
  // Localizations are not shortened, so pt-BR, cut to pt, does not fit pt-PT.
  const Case cases[] = {
      {{"zh-Hans-CN"}, {"zh-Hans"}},
      {{"ZH-HANS"}, {"zh-Hans"}},
      {{"zh-TW"}, {"zh_TW"}},
      {{"en-GB"}, {"en"}},
      {{"ja", "pt-PT"}, {"pt-PT"}},
      {{"pt-BR"}, {}},
      {{"ja"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.preferences));
    EXPECT_EQ(preferredLocalizations(localizations, c.preferences), c.fit);
  }
}

TEST(NumberFormatter, DecimalStyleInALocale) {
  struct Case {
    const char* locale;
    int maximumFractionDigits;
    double number;
    const char* text;
  };
  // Ties go to the even digit: 2.5 gives 2, 3.5 gives 4 and -0.25 gives -0.2. The digit count is a
  // maximum, so 0.5 with three digits is not padded.
  const Case cases[] = {
      {"en_US", 1, 1234.56, "1,234.6"}, {"de_DE", 1, 1234.56, "1.234,6"}, {"fr_FR", 1, 1234.56, "1\u202F234,6"},
      {"en_US", 0, 2.5, "2"},           {"en_US", 0, 3.5, "4"},           {"en_US", 1, -0.25, "-0.2"},
      {"zh-Hans", 3, 0.5, "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << " " << c.number);
    NumberFormatter formatter;
    formatter.setNumberStyle(NumberFormatter::Style::decimal);
    formatter.setLocale(Locale(c.locale));
    formatter.setMaximumFractionDigits(c.maximumFractionDigits);
    EXPECT_EQ(formatter.stringFromNumber(c.number), c.text);
  }
}

TEST(NumberFormatter, WithoutALocaleFormatsForTheSystemRegion) {
  testsupport::TemporaryRoot root;
  root.addUser("tester", getuid());
  testsupport::setGlobalPreference("AppleLocale", "de_DE");
  NumberFormatter formatter;
  formatter.setNumberStyle(NumberFormatter::Style::decimal);
  EXPECT_EQ(formatter.stringFromNumber(12345.5), "12.345,5");
  formatter.setNumberStyle(NumberFormatter::Style::none);
  // Style none drops both grouping and fraction; 12345.5 rounds to the even 12346.
  EXPECT_EQ(formatter.stringFromNumber(12345.5), "12346");
}

TEST(IntegerFormatStyle, CompactNamesPerLanguage) {
  struct Case {
    const char* locale;
    const char* value;
    const char* text;
  };
  // Values are text, so numbers beyond a signed 64-bit integer fit. Small results keep two
  // significant digits: 1500 is 1.5K, 12345 is 12K. Above the largest name the number just grows,
  // with grouping. Chinese and Japanese count in steps of ten thousand: 123456789 / 100000000
  // gives 1.2亿.
  const Case cases[] = {
      {"en", "0", "0"},
      {"en", "999", "999"},
      {"en", "1500", "1.5K"},
      {"en", "12345", "12K"},
      {"en", "-2500", "-2.5K"},
      {"en", "5000000000", "5B"},
      {"en", "18446744073709551615", "18,446,744T"},
      {"zh-Hans", "9999", "9999"},
      {"zh-Hans", "12345", "1.2万"},
      {"zh-Hans", "123456789", "1.2亿"},
      {"zh-Hant", "12345", "1.2萬"},
      {"ja", "123456789", "1.2億"},
      {"ko", "1500", "1.5천"},
      {"fr", "1500", "1,5\u00A0k"},
      {"de", "12345678", "12\u00A0Mio."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << " " << c.value);
    auto style = IntegerFormatStyle(Locale(c.locale)).notation(IntegerFormatStyle::Notation::compactName);
    EXPECT_EQ(style.format(c.value), c.text);
  }
  EXPECT_EQ(IntegerFormatStyle(Locale("en")).format("1234567"), "1,234,567");
  // Text that is not a whole number yields no result, and neither does a sign without digits.
  EXPECT_FALSE(IntegerFormatStyle(Locale("en")).format("12a"));
  EXPECT_FALSE(IntegerFormatStyle(Locale("en")).format("-"));
}

}  // namespace
}  // namespace platform
