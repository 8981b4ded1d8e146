/*
 * Answers calendar questions about dates: components, shifts, month and year bounds, the days of a
 * week, comparisons and text. Most functions ask the current calendar and replace a missing answer
 * with a plain fallback: 0 for numbers, the unchanged date for shifts and bounds. The week number
 * and the comparisons are built from the smaller helpers, so a change to year(), month() or day()
 * reaches them too.
 */
#include "Sources/NSDate/Date.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Numeric.h"

namespace NSDate {
namespace {

using Component = platform::Calendar::Component;

int componentOf(Date date, Component component) {
  return platform::Calendar::current().component(component, date).value_or(0);
}

// With just the year set, the calendar fills in the smallest values for the rest: the first day at
// midnight.
std::optional<Date> startOfYear(const platform::Calendar& calendar, int year) {
  platform::DateComponents components;
  components.year = year;
  return calendar.date(components);
}

platform::DateFormatter posixFormatter(const std::string& format) {
  platform::DateFormatter formatter;
  // Keeps patterns independent of the user's language and 12- or 24-hour setting; weekday() also
  // relies on the English day names this gives.
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat(format);
  return formatter;
}

}  // namespace

platform::DateComponents dateComponents(Date date) {
  return platform::Calendar::current().dateComponents(
      {Component::year, Component::month, Component::day, Component::weekday, Component::weekOfYear,
       Component::weekOfMonth, Component::hour, Component::minute, Component::second},
      date);
}

int year(Date date) { return componentOf(date, Component::year); }
int month(Date date) { return componentOf(date, Component::month); }
int day(Date date) { return componentOf(date, Component::day); }
int hour(Date date) { return componentOf(date, Component::hour); }
int minute(Date date) { return componentOf(date, Component::minute); }
int second(Date date) { return componentOf(date, Component::second); }
int weekOfMonth(Date date) { return componentOf(date, Component::weekOfMonth); }

int weekOfYear(Date date) {
  // The day before 1 January belongs to the old year and could give its last week number.
  // Elsewhere the shift by one day moves the change of week from Sunday to Monday: in a
  // Sunday-first calendar with week 1 holding 1 January, Sunday 8 January 2023 takes the number of
  // Saturday the 7th, 1, and Monday the 9th that of the 8th, 2.
  if (day(date) == 1 && month(date) == 1) return 1;
  return componentOf(yesterday(date), Component::weekOfYear);
}

// Goes by the formatted day name and not by the calendar's weekday number.
Weekday weekday(Date date) {
  // The English name of a date the formats cover is always one of the seven.
  return weekdayFromRaw(string(date, "EEEE")).value_or(Weekday::monday);
}

Date adding(Date date, std::int64_t days) { return adding(date, Component::day, days); }

Date adding(Date date, Component component, std::int64_t value) {
  // A shift the calendar cannot make gives back the date unchanged, so callers cannot tell it from
  // a shift by zero.
  return platform::Calendar::current().dateByAdding(component, value, date).value_or(date);
}

Date yesterday(Date date) { return adding(date, Component::day, -1); }
// Not the reverse of nextMonth(): 31 March 2023 goes back to 28 February, and from there forward
// to 28 March.
Date previousMonth(Date date) { return adding(date, Component::month, -1); }
Date nextMonth(Date date) { return adding(date, Component::month, 1); }

Date startOfMonth(Date date) {
  auto month = platform::Calendar::current().dateInterval(Component::month, date);
  return month ? month->start : date;
}

Date endOfMonth(Date date) {
  const platform::Calendar calendar = platform::Calendar::current();
  auto month = calendar.dateInterval(Component::month, date);
  if (!month) return date;
  // The interval ends where the next month starts, so one day back is the last day at 00:00: for
  // February 2024, from 1 March to 29 February.
  return calendar.dateByAdding(Component::day, -1, month->end()).value_or(date);
}

Date startOfCurrentMonth() { return startOfMonth(Date::now()); }
Date endOfCurrentMonth() { return endOfMonth(Date::now()); }

int daysInYear(Date date) { return daysInYear(year(date)); }

int daysInYear(int year) {
  const platform::Calendar calendar = platform::Calendar::current();
  // Added in 64 bits, since the largest int plus one would overflow; a following year that does
  // not fit gives 0 days.
  auto following = platform::checkedCast<int>(static_cast<std::int64_t>(year) + 1);
  if (!following) return 0;
  auto start = startOfYear(calendar, year);
  auto end = startOfYear(calendar, *following);
  if (!start || !end) return 0;
  // Counts the days from one New Year to the next, so leap years need no rule here: 2024 gives
  // 366.
  return static_cast<int>(calendar.difference(Component::day, *start, *end).value_or(0));
}

int daysInMonth(Date date) {
  auto days = platform::Calendar::current().range(Component::day, Component::month, date);
  // The range of day numbers within this month, for example 1 to 30, whose count is the length.
  return days ? days->count() : 0;
}

std::vector<Date> datesOfWeek(Date date) {
  const platform::Calendar calendar = platform::Calendar::current();
  std::vector<Date> dates;
  auto weekday = calendar.component(Component::weekday, date);
  if (!weekday) return dates;
  // Days back to the week's first day: Monday under a Sunday-first calendar (a Sunday is the
  // last day of its week, not the eve of the next one), else Sunday.
  const int offset = calendar.firstWeekday() == 1 ? (*weekday + 5) % 7 : *weekday - 1;
  // Under a Sunday-first calendar a Wednesday is 4, so the offset is (4 + 5) % 7 = 2 and the steps
  // run from −2 to 4. A Sunday is 1, giving 6 and steps from −6 to 0. A day the calendar cannot
  // reach is left out, so the result may hold fewer than seven.
  for (int index = 0; index < 7; ++index)
    if (auto day = calendar.dateByAdding(Component::day, index - offset, date)) dates.push_back(*day);
  return dates;
}

bool isSameYear(Date date, Date other) { return year(date) == year(other); }

// The finer comparisons build on the coarser ones, because a component alone repeats: March 2023
// and March 2024 share a month number but not a month.
bool isSameMonth(Date date, Date other) { return isSameYear(date, other) && month(date) == month(other); }

bool isSameWeek(Date date, Date other) { return isSameMonth(date, other) && weekOfYear(date) == weekOfYear(other); }

bool isSameDay(Date date, Date other) { return isSameMonth(date, other) && day(date) == day(other); }

bool isSameHour(Date date, Date other) { return isSameDay(date, other) && hour(date) == hour(other); }

bool isSameMinute(Date date, Date other) { return isSameHour(date, other) && minute(date) == minute(other); }

std::string string(Date date, const std::string& format) { return posixFormatter(format).string(date); }

std::string string(double timestamp, const std::string& format) {
  return string(Date::fromUnixTime(timestamp), format);
}

std::optional<Date> date(const std::string& text, const std::string& format, bool fixedTimeZone) {
  platform::DateFormatter formatter = posixFormatter(format);
  // Has to be set before parsing, as it decides which instant the text means; GMT stands in if the
  // zone's name is not found.
  if (fixedTimeZone)
    formatter.setTimeZone(platform::TimeZone::named("Asia/Shanghai").value_or(platform::TimeZone::gmt()));
  return formatter.date(text);
}

}  // namespace NSDate
