/*
 * Does calendar arithmetic by handing it to a Gregorian calendar of ICU. A query builds a fresh
 * ICU calendar from the stored zone, locale and week rules, sets it to the date, then reads, moves
 * or measures it, so const calls share no ICU calendar. Components are translated to ICU fields
 * first; the quarter, which ICU lacks, is worked out from months. Failures travel as empty
 * results: a calendar ICU cannot build, a date that is not finite or an ICU error status ends the
 * query with none.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <memory>

#include "platform/foundation/ICULocale.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/SystemRegion.h"

namespace platform {
namespace {

using ICUCalendar = std::unique_ptr<icu::Calendar>;

// The quarter comes back empty, so callers must put another field in its place before they
// dereference the result.
std::optional<UCalendarDateFields> fieldOf(Calendar::Component component) {
  switch (component) {
    case Calendar::Component::era:
      return UCAL_ERA;
    case Calendar::Component::year:
      return UCAL_YEAR;
    case Calendar::Component::month:
      return UCAL_MONTH;
    case Calendar::Component::day:
      return UCAL_DATE;
    case Calendar::Component::hour:
      return UCAL_HOUR_OF_DAY;
    case Calendar::Component::minute:
      return UCAL_MINUTE;
    case Calendar::Component::second:
      return UCAL_SECOND;
    case Calendar::Component::weekday:
      return UCAL_DAY_OF_WEEK;
    case Calendar::Component::weekdayOrdinal:
      return UCAL_DAY_OF_WEEK_IN_MONTH;
    case Calendar::Component::weekOfMonth:
      return UCAL_WEEK_OF_MONTH;
    case Calendar::Component::weekOfYear:
      return UCAL_WEEK_OF_YEAR;
    case Calendar::Component::yearForWeekOfYear:
      return UCAL_YEAR_WOY;
    case Calendar::Component::quarter:
      return std::nullopt;  // ICU has no quarter field
  }
  return std::nullopt;
}

// ICU counts milliseconds since 1970 as a double, so parts of a second survive: 1.5 s is 1500.0.
double millisecondsOf(Date date) { return date.unixTime() * 1000.0; }
Date dateOfMilliseconds(UDate milliseconds) { return Date::fromUnixTime(milliseconds / 1000.0); }

// The calendar set to the date; none when ICU cannot place it.
ICUCalendar atDate(ICUCalendar calendar, Date date) {
  // A null calendar is passed on as null, so callers test once for both failures.
  if (!calendar || !std::isfinite(date.unixTime())) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(millisecondsOf(date), status);
  return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

std::optional<Date> timeOf(icu::Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU works out the instant from changed fields here, so a failure to resolve them shows up at
  // this point.
  UDate milliseconds = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return dateOfMilliseconds(milliseconds);
}

// Relies on ICU numbering these fields in ascending order from hour to millisecond. `largest`
// itself is cleared too: UCAL_MINUTE zeroes minute, second and millisecond and leaves the hour.
void clearTimeOfDayBelow(icu::Calendar& calendar, UCalendarDateFields largest) {
  for (UCalendarDateFields field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND})
    if (field >= largest) calendar.set(field, 0);
}

// Moves the calendar to the start of the unit that holds its time; none for other components.
std::optional<UCalendarDateFields> startUnit(icu::Calendar& calendar, Calendar::Component component, int firstWeekday) {
  // The returned field is the one to add 1 to for the start of the next unit.
  UErrorCode status = U_ZERO_ERROR;
  switch (component) {
    case Calendar::Component::year:
      calendar.set(UCAL_MONTH, UCAL_JANUARY);
      calendar.set(UCAL_DATE, 1);
      clearTimeOfDayBelow(calendar, UCAL_HOUR_OF_DAY);
      return UCAL_YEAR;
    case Calendar::Component::month:
      calendar.set(UCAL_DATE, 1);
      clearTimeOfDayBelow(calendar, UCAL_HOUR_OF_DAY);
      return UCAL_MONTH;
    case Calendar::Component::weekOfYear:
    case Calendar::Component::weekOfMonth: {
      const int weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
      // Days back to the first weekday; the + 7 keeps the remainder from going negative. With
      // Monday (2) first, Wednesday (4) goes back 2 days and Sunday (1) goes back 6.
      calendar.add(UCAL_DATE, -((weekday - firstWeekday + 7) % 7), status);
      clearTimeOfDayBelow(calendar, UCAL_HOUR_OF_DAY);
      if (U_FAILURE(status)) return std::nullopt;
      return UCAL_WEEK_OF_YEAR;
    }
    case Calendar::Component::day:
      clearTimeOfDayBelow(calendar, UCAL_HOUR_OF_DAY);
      return UCAL_DATE;
    case Calendar::Component::hour:
      clearTimeOfDayBelow(calendar, UCAL_MINUTE);
      return UCAL_HOUR_OF_DAY;
    case Calendar::Component::minute:
      clearTimeOfDayBelow(calendar, UCAL_SECOND);
      return UCAL_MINUTE;
    case Calendar::Component::second:
      clearTimeOfDayBelow(calendar, UCAL_MILLISECOND);
      return UCAL_SECOND;
    default:
      return std::nullopt;
  }
}

ICUCalendar makeICUCalendar(const Calendar& settings) {
  UErrorCode status = U_ZERO_ERROR;
  // The ICU calendar takes ownership of the time zone.
  auto calendar = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(settings.timeZone().identifier())),
      icuLocaleNamed(settings.localeIdentifier()), status);
  if (U_FAILURE(status)) return nullptr;
  // Set after construction, as the locale's own week rules would otherwise apply instead of the
  // stored ones.
  calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(settings.firstWeekday()));
  calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(settings.minimumDaysInFirstWeek()));
  return calendar;
}

}  // namespace

Calendar::Calendar(TimeZone timeZone, const std::string& localeIdentifier)
    : timeZone_(std::move(timeZone)),
      localeIdentifier_(localeIdentifier),
      firstWeekday_(1),
      minimumDaysInFirstWeek_(1) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar rules(icuLocaleNamed(localeIdentifier), status);
  // The initial 1 and 1 stand when ICU cannot build the calendar.
  if (U_FAILURE(status)) return;
  firstWeekday_ = rules.getFirstDayOfWeek(status);
  minimumDaysInFirstWeek_ = rules.getMinimalDaysInFirstWeek();
}

Calendar Calendar::current() {
  Calendar calendar(TimeZone::current(), systemRegionIdentifier());
  // Comes after the constructor so that the user's choice overrides the region's.
  if (auto weekday = userFirstWeekday()) calendar.setFirstWeekday(*weekday);
  return calendar;
}

void Calendar::setFirstWeekday(int weekday) {
  if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
  if (days >= 1 && days <= 7) minimumDaysInFirstWeek_ = days;
}

std::optional<int> Calendar::component(Component component, Date date) const {
  auto calendar = atDate(makeICUCalendar(*this), date);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const bool isQuarter = component == Component::quarter;
  // The dereference holds because the quarter, the one component without a field, is handled
  // apart.
  const UCalendarDateFields field = isQuarter ? UCAL_MONTH : *fieldOf(component);
  const int value = calendar->get(field, status);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU months start at 0: July is 6, which gives quarter 6 / 3 + 1 = 3 and, below, month 7.
  if (isQuarter) return value / 3 + 1;
  return field == UCAL_MONTH ? value + 1 : value;
}

DateComponents Calendar::dateComponents(const std::set<Component>& components, Date date) const {
  DateComponents result;
  // Maps a component to its member in the result; members not asked for stay empty.
  auto slot = [&result](Component component) -> std::optional<int>& {
    switch (component) {
      case Component::era:
        return result.era;
      case Component::year:
        return result.year;
      case Component::month:
        return result.month;
      case Component::day:
        return result.day;
      case Component::hour:
        return result.hour;
      case Component::minute:
        return result.minute;
      case Component::second:
        return result.second;
      case Component::weekday:
        return result.weekday;
      case Component::weekdayOrdinal:
        return result.weekdayOrdinal;
      case Component::quarter:
        return result.quarter;
      case Component::weekOfMonth:
        return result.weekOfMonth;
      case Component::weekOfYear:
        return result.weekOfYear;
      case Component::yearForWeekOfYear:
        return result.yearForWeekOfYear;
    }
    return result.era;
  };
  // `this->` is needed because the loop variable hides the method's name.
  for (Component component : components) slot(component) = this->component(component, date);
  return result;
}

std::optional<Date> Calendar::dateByAdding(Component component, std::int64_t value, Date date) const {
  std::optional<UCalendarDateFields> field = fieldOf(component);
  std::optional<std::int64_t> amount = value;
  switch (component) {
    case Component::era:
      return std::nullopt;
    case Component::quarter:
      // A quarter is three months, so 30 November 2023 plus 1 quarter is 29 February 2024, the day
      // being cut to the month's last.
      field = UCAL_MONTH;
      amount = checkedMul<std::int64_t>(value, 3);
      break;
    case Component::weekday:
      field = UCAL_DATE;
      break;
    case Component::weekdayOrdinal:
    case Component::weekOfMonth:
      // Both step by whole weeks of seven days.
      field = UCAL_WEEK_OF_YEAR;
      break;
    default:
      break;
  }
  if (!amount) return std::nullopt;
  // ICU adds 32-bit amounts; a value that does not fit gives none instead of being cut off.
  auto amount32 = checkedCast<int32_t>(*amount);
  auto calendar = atDate(makeICUCalendar(*this), date);
  if (!calendar || !amount32) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar->add(*field, *amount32, status);
  if (U_FAILURE(status)) return std::nullopt;
  return timeOf(*calendar);
}

std::optional<DateInterval> Calendar::dateInterval(Component component, Date date) const {
  auto calendar = atDate(makeICUCalendar(*this), date);
  if (!calendar) return std::nullopt;
  auto unit = startUnit(*calendar, component, firstWeekday_);
  if (!unit) return std::nullopt;
  // Must be read before the add, which moves this same calendar to the end. For a month the
  // calendar stands on day 1, so the add cannot meet a day the next month lacks.
  auto start = timeOf(*calendar);
  UErrorCode status = U_ZERO_ERROR;
  calendar->add(*unit, 1, status);
  auto end = timeOf(*calendar);
  if (!start || !end || U_FAILURE(status)) return std::nullopt;
  // Measured between the two instants, so a day on which clocks go forward an hour lasts 82800
  // seconds, not 86400.
  return DateInterval{*start, end->timeIntervalSinceReferenceDate - start->timeIntervalSinceReferenceDate};
}

std::optional<CalendarRange> Calendar::range(Component smaller, Component larger, Date date) const {
  auto calendar = atDate(makeICUCalendar(*this), date);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  auto actual = [&](UCalendarDateFields field) -> std::optional<CalendarRange> {
    const int lowest = calendar->getActualMinimum(field, status);
    const int highest = calendar->getActualMaximum(field, status);
    if (U_FAILURE(status)) return std::nullopt;
    // `upper` is exclusive: February 2024 has days 1 to 29, giving 1 and 30, a count of 29.
    return CalendarRange{lowest, highest + 1};
  };
  const bool inWeek = larger == Component::weekOfYear || larger == Component::weekOfMonth;
  if (smaller == Component::day && larger == Component::month) return actual(UCAL_DATE);
  if (smaller == Component::day && larger == Component::year) return actual(UCAL_DAY_OF_YEAR);
  if (smaller == Component::month && larger == Component::year) return CalendarRange{1, 13};
  if (smaller == Component::weekday && inWeek) return CalendarRange{1, 8};
  if (smaller == Component::hour && larger == Component::day) return CalendarRange{0, 24};
  if (smaller == Component::minute && larger == Component::hour) return CalendarRange{0, 60};
  if (smaller == Component::second && larger == Component::minute) return CalendarRange{0, 60};
  return std::nullopt;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
  auto calendar = makeICUCalendar(*this);
  if (!calendar) return std::nullopt;
  // A new ICU calendar holds the current time; without clearing, missing components would come
  // from now.
  calendar->clear();
  if (components.era) calendar->set(UCAL_ERA, *components.era);
  if (components.year) calendar->set(UCAL_YEAR, *components.year);
  // ICU months start at 0, and excess carries over: month 13 of 2023 becomes January 2024.
  if (components.month) calendar->set(UCAL_MONTH, *components.month - 1);
  if (components.day) calendar->set(UCAL_DATE, *components.day);
  if (components.hour) calendar->set(UCAL_HOUR_OF_DAY, *components.hour);
  if (components.minute) calendar->set(UCAL_MINUTE, *components.minute);
  if (components.second) calendar->set(UCAL_SECOND, *components.second);
  return timeOf(*calendar);
}

std::optional<std::int64_t> Calendar::difference(Component component, Date from, Date to) const {
  auto calendar = atDate(makeICUCalendar(*this), from);
  // atDate() has checked `from` alone, so `to` needs its own test.
  if (!calendar || !std::isfinite(to.unixTime())) return std::nullopt;
  std::optional<UCalendarDateFields> field = fieldOf(component);
  if (component == Component::quarter) field = UCAL_MONTH;
  if (component == Component::weekday) field = UCAL_DATE;
  if (!field || component == Component::era) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = calendar->fieldDifference(millisecondsOf(to), *field, status);
  if (U_FAILURE(status)) return std::nullopt;
  // Whole months are counted first and the division drops the rest toward zero: 15 January to 14
  // July is 5 months, so 1 quarter, and backwards -1.
  return component == Component::quarter ? count / 3 : count;
}

}  // namespace platform
