#pragma once
// Calendar helpers on dates. All calendar work uses the user's current calendar (with the
// current time zone), fetched afresh on every call; every formatter is made per call with the
// fixed locale "en_US_POSIX". Dates outside what the calendar covers read as 0 in their
// components and stay as they are under arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Sources/NSDate/Weekday.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace NSDate {

using platform::Date;

// Year, month, day, weekday, weekOfYear, weekOfMonth, hour, minute and second.
platform::DateComponents dateComponents(Date date);
int year(Date date);
int month(Date date);
int day(Date date);
int hour(Date date);
int minute(Date date);
int second(Date date);
int weekOfMonth(Date date);
// 1 on 1 January; on any other day the calendar's week number of the day before, so that a
// Sunday-first calendar numbers weeks from Monday to Sunday.
int weekOfYear(Date date);
Weekday weekday(Date date);

// Without wrapping: an overflow carries into the larger units, a day the target month lacks
// becomes its last day, the time of day stays.
Date adding(Date date, std::int64_t days);
Date adding(Date date, platform::Calendar::Component component, std::int64_t value);
Date yesterday(Date date);
Date previousMonth(Date date);
Date nextMonth(Date date);

// 00:00 of the month's first day, and 00:00 of its last day.
Date startOfMonth(Date date);
Date endOfMonth(Date date);
Date startOfCurrentMonth();
Date endOfCurrentMonth();
int daysInYear(Date date);
int daysInYear(int year);
int daysInMonth(Date date);

// The seven days of the week that holds the date, each at the date's time of day: Monday to
// Sunday under a Sunday-first calendar, Sunday to Saturday under any other.
std::vector<Date> datesOfWeek(Date date);

bool isSameYear(Date date, Date other);
bool isSameMonth(Date date, Date other);
// Same month and the same weekOfYear: two days of one week in different months are not.
bool isSameWeek(Date date, Date other);
bool isSameDay(Date date, Date other);
bool isSameHour(Date date, Date other);
bool isSameMinute(Date date, Date other);

// In the current time zone.
std::string string(Date date, const std::string& format);
// The Unix time in seconds, formatted as string(date, format).
std::string string(double timestamp, const std::string& format);
// The whole text must match the pattern; in "Asia/Shanghai" when `fixedTimeZone`, else in the
// current time zone.
std::optional<Date> date(const std::string& text, const std::string& format, bool fixedTimeZone);

}  // namespace NSDate
