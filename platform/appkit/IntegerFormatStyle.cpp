/*
 * Checks that the text is a plain integer, then has ICU format it as text, so that it never passes
 * through a machine integer that could overflow.
 */
#include "platform/appkit/IntegerFormatStyle.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// Skips one leading "-" and wants at least one digit after it: "-12" passes, while "", "-", "+5"
// and "1.0" do not.
bool isDecimalInteger(const std::string& text) {
  size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
  return text.size() > digits &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                     [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

IntegerFormatStyle IntegerFormatStyle::notation(Notation notation) const {
  IntegerFormatStyle style = *this;
  style.notation_ = notation;
  return style;
}

std::optional<std::string> IntegerFormatStyle::format(const std::string& decimal) const {
  if (!isDecimalInteger(decimal)) return std::nullopt;
  icu::Locale locale(locale_.icuName().c_str());
  // Ties go to the even neighbour: in compact English 12500 becomes "12K", not "13K".
  auto formatter = icu::number::NumberFormatter::withLocale(locale).roundingMode(UNUM_ROUND_HALFEVEN);
  if (notation_ == Notation::compactName) formatter = formatter.notation(icu::number::Notation::compactShort());
  UErrorCode status = U_ZERO_ERROR;
  auto formatted = formatter.formatDecimal(decimal, status);
  std::string text;
  formatted.toString(status).toUTF8String(text);
  // The one status collects errors from both calls above, so a single check covers them.
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

}  // namespace platform
