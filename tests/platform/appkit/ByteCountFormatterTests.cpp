/*
 * Pins the text a byte count is turned into, across counting styles, allowed units, zero handling,
 * padding and the system region. The first test runs a table through a fresh formatter per row;
 * the second changes one formatter step by step, so its later expectations depend on the earlier
 * settings; the third sets a region preference before making its formatter.
 */
#include "platform/appkit/ByteCountFormatter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "tests/support/Preferences.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using Style = ByteCountFormatter::CountStyle;

struct Case {
  Style style;
  ByteCountFormatter::Units units;
  std::int64_t count;
  const char* text;
};

// A new formatter for each case keeps one row's settings out of the next and leaves everything but
// style and units at its default.
std::string format(const Case& c) {
  ByteCountFormatter formatter;
  formatter.setCountStyle(c.style);
  formatter.setAllowedUnits(c.units);
  return formatter.stringFromByteCount(c.count);
}

TEST(ByteCountFormatter, FormatsAcrossStylesAndUnits) {
  constexpr auto all = ByteCountFormatter::useDefault;
  // File and decimal styles divide by 1,000, memory and binary by 1,024: 1,000,000 / 1,024 is
  // 976.56, hence 977 KB. KB shows no fraction, MB up to one digit and GB up to two. Restricting
  // the units stops the step up: 999,999 with KB and GB allowed stays at 1,000 KB, since MB is not
  // on offer. In these rows zero takes the smallest allowed unit above bytes, and bytes when
  // nothing else is allowed.
  const Case cases[] = {
      {Style::file, all, 0, "Zero KB"},
      {Style::file, all, 1, "1 byte"},
      {Style::file, all, -1, "-1 byte"},
      {Style::file, all, 999, "999 bytes"},
      {Style::file, all, 1000, "1 KB"},
      {Style::file, all, 1499, "1 KB"},
      {Style::file, all, 1500, "2 KB"},
      {Style::file, all, 123'456, "123 KB"},
      {Style::file, all, 1'500'000, "1.5 MB"},
      {Style::file, all, 1'000'000, "1 MB"},
      {Style::file, all, 999'999, "1 MB"},  // 1,000 KB once rounded: the next unit up
      {Style::file, all, -1'500'000, "-1.5 MB"},
      {Style::file, all, 1'234'567'890, "1.23 GB"},
      {Style::file, all, 1'000'000'000'000, "1 TB"},
      {Style::file, all, std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
      {Style::file, all, std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
      {Style::decimal, all, 1'500'000, "1.5 MB"},
      {Style::memory, all, 1023, "1,023 bytes"},
      {Style::memory, all, 1024, "1 KB"},
      {Style::memory, all, 1'048'575, "1 MB"},
      {Style::memory, all, 1'572'864, "1.5 MB"},
      {Style::memory, all, 17'179'869'184, "16 GB"},
      {Style::binary, all, 1'000'000, "977 KB"},
      {Style::file, ByteCountFormatter::useBytes, 1'500'000, "1,500,000 bytes"},
      {Style::file, ByteCountFormatter::useKB, 5'000'000, "5,000 KB"},
      {Style::file, ByteCountFormatter::useKB, 5, "0 KB"},
      {Style::file, ByteCountFormatter::useMB, 150'000, "0.2 MB"},
      {Style::file, ByteCountFormatter::useKB | ByteCountFormatter::useGB, 999'999, "1,000 KB"},
      {Style::file, ByteCountFormatter::useGB, 1'500'000'000'000, "1,500 GB"},
      {Style::file, ByteCountFormatter::useYBOrHigher, 1'000'000'000'000'000'000, "0 YB"},
      {Style::file, ByteCountFormatter::useMB, 0, "Zero MB"},
      {Style::file, ByteCountFormatter::useBytes, 0, "Zero bytes"},
      {Style::file, ByteCountFormatter::useBytes | ByteCountFormatter::useGB, 0, "Zero GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << static_cast<int>(c.style) << ", units " << c.units << ", "
                                      << c.count);
    EXPECT_EQ(format(c), c.text);
  }
}

TEST(ByteCountFormatter, PaddingNonAdaptiveDigitsAndNumericZero) {
  ByteCountFormatter formatter;
  formatter.setZeroPadsFractionDigits(true);
  // Padding fills up to the digits the unit has, one for MB and two for GB, so KB with none stays
  // "2 KB".
  EXPECT_EQ(formatter.stringFromByteCount(1'000'000), "1.0 MB");
  EXPECT_EQ(formatter.stringFromByteCount(1'500'000'000), "1.50 GB");
  EXPECT_EQ(formatter.stringFromByteCount(2'000), "2 KB");

  formatter.setZeroPadsFractionDigits(false);
  // Without adapting, KB gets two digits as well: 1,536 bytes are 1.536 KB, shown as 1.54.
  // Rounding still carries into the next unit, as 999.999 KB becomes 1 MB.
  formatter.setAdaptive(false);
  EXPECT_EQ(formatter.stringFromByteCount(1'536), "1.54 KB");
  EXPECT_EQ(formatter.stringFromByteCount(999'999), "1 MB");

  // Turning the word off also changes the default unit of zero, from "Zero KB" to "0 bytes"; a
  // restricted unit is still respected.
  formatter.setAllowsNonnumericFormatting(false);
  EXPECT_EQ(formatter.stringFromByteCount(0), "0 bytes");
  formatter.setAllowedUnits(ByteCountFormatter::useMB);
  EXPECT_EQ(formatter.stringFromByteCount(0), "0 MB");
}

TEST(ByteCountFormatter, NumbersFollowTheSystemRegion) {
  testsupport::TemporaryRoot root;
  root.addUser("tester", getuid());
  testsupport::setGlobalPreference("AppleLocale", "de_DE");
  ByteCountFormatter formatter;
  // The German region changes the decimal separator to a comma, while the word for zero stays
  // English.
  EXPECT_EQ(formatter.stringFromByteCount(1'500'000), "1,5 MB");
  EXPECT_EQ(formatter.stringFromByteCount(1'500'000'000'000), "1,5 TB");
  EXPECT_EQ(formatter.stringFromByteCount(0), "Zero KB");
}

}  // namespace
}  // namespace platform
