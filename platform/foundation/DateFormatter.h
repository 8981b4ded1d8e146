#pragma once
// DateFormatter: dates as text and back with a date-format pattern ("yyyy-MM-dd HH:mm"), in a
// locale and a time zone, through ICU's formats (the platform's patterns are ICU's). Parsing
// is strict, as the platform's: the whole text must match the pattern and the fields must be
// valid dates, else there is no date.

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

class DateFormatter {
 public:
  // The system region's locale (the global preference "AppleLocale", else "en_US"), the
  // current time zone and an empty pattern, as a new formatter starts.
  DateFormatter();

  const std::string& localeIdentifier() const { return localeIdentifier_; }
  void setLocaleIdentifier(std::string identifier) { localeIdentifier_ = std::move(identifier); }
  const std::string& dateFormat() const { return dateFormat_; }
  void setDateFormat(std::string pattern) { dateFormat_ = std::move(pattern); }
  const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }

  // Empty when the date is outside what the formats cover.
  std::string string(Date date) const;
  std::optional<Date> date(const std::string& text) const;

 private:
  std::string localeIdentifier_;
  std::string dateFormat_;
  TimeZone timeZone_;
};

}  // namespace platform
