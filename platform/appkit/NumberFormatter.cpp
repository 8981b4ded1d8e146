#include "platform/appkit/NumberFormatter.h"

#include <unicode/numberformatter.h>

#include <algorithm>

namespace platform {

// The decimal style groups and shows up to three fraction digits; none shows
// the whole number only. Either can be adjusted afterwards.
void NumberFormatter::setNumberStyle(Style style) {
  style_ = style;
  usesGroupingSeparator_ = style == Style::decimal;
  minimumFractionDigits_ = 0;
  maximumFractionDigits_ = style == Style::decimal ? 3 : 0;
}

std::optional<std::string> NumberFormatter::stringFromNumber(double number) const {
  int maximum = std::clamp(maximumFractionDigits_, 0, 999);
  int minimum = std::clamp(minimumFractionDigits_, 0, maximum);
  icu::Locale locale(locale_.value_or(Locale::current()).icuName().c_str());
  UErrorCode status = U_ZERO_ERROR;
  auto formatted = icu::number::NumberFormatter::withLocale(locale)
                       .precision(icu::number::Precision::minMaxFraction(minimum, maximum))
                       .roundingMode(UNUM_ROUND_HALFEVEN)
                       .grouping(usesGroupingSeparator_ ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                       .formatDouble(number, status);
  std::string text;
  formatted.toString(status).toUTF8String(text);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

}  // namespace platform
