#pragma once
// Calendar: the Gregorian calendar of Foundation, through ICU, in a time zone and with a
// first weekday and a minimum of days in the first week.
//
// The user's calendar (current()) takes the current time zone (TimeZone.h), the week rules
// of the region in the global preference "AppleLocale" (en_US without one: weeks from
// Sunday, the week of 1 January is week 1), and the first weekday the user chose in the
// global preference "AppleFirstWeekday" ({"gregorian": 1 to 7}); it is read afresh on each call.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

struct DateComponents {
  std::optional<int> era, year, month, day, hour, minute, second, weekday, weekdayOrdinal, quarter, weekOfMonth,
      weekOfYear, yearForWeekOfYear;
};

// A span of time from `start`, `duration` seconds long.
struct DateInterval {
  Date start;
  double duration = 0;

  Date end() const { return Date{start.timeIntervalSinceReferenceDate + duration}; }
  bool operator==(const DateInterval&) const = default;
};

// The values from `lower` up to, not including, `upper`.
struct CalendarRange {
  int lower = 0;
  int upper = 0;

  int count() const { return upper - lower; }
  bool operator==(const CalendarRange&) const = default;
};

class Calendar {
 public:
  enum class Component {
    era,
    year,
    month,
    day,
    hour,
    minute,
    second,
    weekday,
    weekdayOrdinal,
    quarter,
    weekOfMonth,
    weekOfYear,
    yearForWeekOfYear,
  };

  // Gregorian, in the zone, with the week rules of the locale ("en_US", "de_DE").
  explicit Calendar(TimeZone timeZone, const std::string& localeIdentifier = "en_US");
  static Calendar current();

  const std::string& localeIdentifier() const { return localeIdentifier_; }
  const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }
  // 1 is Sunday, 7 Saturday; values outside 1 to 7 are ignored.
  int firstWeekday() const { return firstWeekday_; }
  void setFirstWeekday(int weekday);
  int minimumDaysInFirstWeek() const { return minimumDaysInFirstWeek_; }
  // 1 to 7; values outside are ignored.
  void setMinimumDaysInFirstWeek(int days);

  // Months count from 1, weekdays from 1 (Sunday), whatever the first weekday. None when the
  // date lies outside what the calendar covers.
  std::optional<int> component(Component component, Date date) const;
  DateComponents dateComponents(const std::set<Component>& components, Date date) const;

  // `value` units later, without wrapping: an overflow carries into the larger units, a day
  // the target month lacks becomes its last day, the time of day stays. None when the result
  // or the value is outside the calendar's range.
  std::optional<Date> dateByAdding(Component component, std::int64_t value, Date date) const;
  // The unit (year, month, week, day, hour, minute, second) that holds the date.
  std::optional<DateInterval> dateInterval(Component component, Date date) const;
  // The values that `smaller` takes within the `larger` unit holding the date: day in month
  // or year, month in year, weekday in week, hour in day, minute in hour, second in minute.
  std::optional<CalendarRange> range(Component smaller, Component larger, Date date) const;
  // The first moment that has the given components (missing ones at their start: year 1970,
  // January, day 1, 00:00:00). Out-of-range values carry over.
  std::optional<Date> date(const DateComponents& components) const;
  // How many whole units lie from one date to the other (negative when `to` is earlier).
  std::optional<std::int64_t> difference(Component component, Date from, Date to) const;

 private:
  TimeZone timeZone_;
  std::string localeIdentifier_;
  int firstWeekday_;
  int minimumDaysInFirstWeek_;
};

}  // namespace platform
