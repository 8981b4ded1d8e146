/*
 * Formats and parses dates with an ICU format built anew from the settings on each call. The
 * setters therefore have no cache to refresh, and concurrent const calls share no ICU format,
 * which changes while it works.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>

#include "platform/foundation/ICULocale.h"
#include "platform/foundation/SystemRegion.h"

namespace platform {
namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const DateFormatter& settings) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(settings.dateFormat()),
                                                        icuLocaleNamed(settings.localeIdentifier()), status);
  if (U_FAILURE(status)) return nullptr;
  // adoptTimeZone() takes ownership of the zone. For an unknown identifier createTimeZone() gives
  // a zone that behaves like GMT, not null.
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(settings.timeZone().identifier())));
  // A lenient format would roll 2024-02-30 over to March 1 instead of rejecting it.
  format->setLenient(false);
  return format;
}

}  // namespace

DateFormatter::DateFormatter() : localeIdentifier_(systemRegionIdentifier()), timeZone_(TimeZone::current()) {}

std::string DateFormatter::string(Date date) const {
  auto format = makeFormat(*this);
  if (!format || !std::isfinite(date.unixTime())) return "";
  icu::UnicodeString text;
  icu::FieldPosition ignored;
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts milliseconds since 1970: half a second after the reference date is 978307200500.
  format->format(date.unixTime() * 1000.0, text, ignored, status);
  if (U_FAILURE(status)) return "";
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::optional<Date> DateFormatter::date(const std::string& text) const {
  auto format = makeFormat(*this);
  if (!format) return std::nullopt;
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition position(0);
  const UDate milliseconds = format->parse(input, position);
  // parse() may stop before the end without an error: with "yyyy", "2024x" ends at index 4 of 5.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return Date::fromUnixTime(milliseconds / 1000.0);
}

}  // namespace platform
