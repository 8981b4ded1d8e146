/*
 * Turns counts into display text on behalf of the header's templates, which reduce every integer
 * type to an int64 or to decimal text before calling in. Byte counts go to a platform formatter
 * set up anew per call. Compact counts first settle on a language, then take the platform's
 * compact notation from macOS 12, or divide by a unit picked from a table on older systems.
 */
#include "Sources/QVKit/CountFormatting.h"

#include <cmath>
#include <cstdlib>

#include "Sources/QVKit/ApplicationLocalization.h"
#include "platform/appkit/IntegerFormatStyle.h"
#include "platform/appkit/NumberFormatter.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVKit::detail {
namespace {

using platform::ByteCountFormatter;

struct CompactUnit {
  double divisor;
  const char* unit;
};

// The first unit whose divisor the magnitude reaches; the last row of each list
// catches everything smaller.
constexpr CompactUnit chineseUnits[] = {{100'000'000, "亿"}, {10'000, "万"}, {1, ""}};
// Rows must run from the largest divisor to the smallest, since the first match wins: with "K"
// ahead of "M", 1,500,000 would come out in thousands.
constexpr CompactUnit otherUnits[] = {{1'000'000'000, "B"}, {1'000'000, "M"}, {1'000, "K"}, {1, ""}};

template <size_t N>
const CompactUnit& unitFor(double magnitude, const CompactUnit (&units)[N]) {
  for (const auto& unit : units)
    if (magnitude >= unit.divisor) return unit;
  // Reached when the magnitude is below 1, as for a count of 0; the last row divides by 1 and adds
  // no suffix.
  return units[N - 1];
}

// A language without a code counts as not Chinese and gets the K, M, B units.
bool isChinese(const platform::Locale& locale) {
  auto language = locale.languageCode();
  return language && language->find("zh") != std::string::npos;
}

// The kit's own compact count for systems without the compact-name notation. The
// unit is chosen before rounding and is not raised afterwards ("1,000K").
std::string legacyCountString(const std::string& decimal, const std::optional<platform::Locale>& locale,
                              const platform::Locale& language) {
  char* end = nullptr;
  double value = std::strtod(decimal.c_str(), &end);
  if (end == decimal.c_str()) value = 0;
  // The unit is chosen by magnitude while the division below keeps the sign, so -12,345 is
  // measured as 12,345 and still shown as negative thousands.
  const CompactUnit& unit =
      isChinese(language) ? unitFor(std::fabs(value), chineseUnits) : unitFor(std::fabs(value), otherUnits);
  platform::NumberFormatter formatter;
  formatter.setNumberStyle(platform::NumberFormatter::Style::decimal);
  formatter.setLocale(locale);
  formatter.setMinimumFractionDigits(0);
  // One fraction digit at most, and only with a unit: 12,345 becomes 12.345 and shows as 12.3
  // before "K", while 12,000 shows as 12 because the minimum is 0.
  formatter.setMaximumFractionDigits(unit.divisor != 1 ? 1 : 0);
  return formatter.stringFromNumber(value / unit.divisor).value_or(decimal) + unit.unit;
}

}  // namespace

std::string plainByteCount(std::int64_t count, ByteCountFormatter::CountStyle style, ByteCountUnits units) {
  ByteCountFormatter formatter;
  formatter.setCountStyle(style);
  formatter.setAllowedUnits(units);
  return formatter.stringFromByteCount(count);
}

std::string adaptiveByteCount(std::int64_t count, ByteCountFormatter::CountStyle style, ByteCountUnits units,
                              bool hideSpace, const std::optional<std::string>& appendingUint) {
  ByteCountFormatter formatter;
  formatter.setCountStyle(style);
  formatter.setAllowedUnits(units);
  formatter.setAdaptive(true);
  formatter.setZeroPadsFractionDigits(false);
  std::string text = formatter.stringFromByteCount(count);
  // Spaces go before the suffix is added, so a space inside `appendingUint` survives.
  if (hideSpace) std::erase(text, ' ');
  if (appendingUint) text += *appendingUint;
  return text;
}

// The count arrives as decimal text, so one function serves every integer type, including unsigned
// values above the int64 range.
std::string countString(const std::string& decimal, const std::optional<platform::Locale>& locale) {
  platform::Locale language = locale ? *locale : platform::Locale(ApplicationLocalization());
  if (platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({12, 0, 0})) {
    // When the style cannot format the text, the plain digits are returned instead.
    return platform::IntegerFormatStyle(language)
        .notation(platform::IntegerFormatStyle::Notation::compactName)
        .format(decimal)
        .value_or(decimal);
  }
  return legacyCountString(decimal, locale, language);
}

}  // namespace QVKit::detail
