/*
 * Checks the date helpers against fixed instants and local calendar dates under chosen time zones,
 * first weekdays and locales. A temporary root with one user holds the simulated preferences, and
 * a scoped time zone sets the zone for a block. Most expected values are built with the fixture's
 * local(), which reads the current calendar, so the zone has to be set before it is called. The
 * cases centre on week boundaries, month ends, the change to summer time and strict parsing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "Sources/NSDate/Date.h"
#include "tests/support/Preferences.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryRoot.h"

namespace NSDate {
namespace {

// 2024-06-10 00:00:00 UTC, a Monday.
const Date june10utc = Date::fromUnixTime(1717977600);

// A user of the simulated Mac, in a time zone, with a first weekday of the calendar.
class DateTest : public ::testing::Test {
 protected:
  // The simulated user takes the uid of the test process, so the preferences written by the tests
  // can belong to the user who is running.
  DateTest() {
    std::filesystem::create_directories(root.host("/etc"));
    root.addUser("ann", getuid());
  }
  // The preference is a dictionary keyed by calendar, and weekday numbers start with 1 for Sunday.
  void useFirstWeekday(int weekday) {
    testsupport::setGlobalPreference("AppleFirstWeekday", platform::Value::Dict{{"gregorian", weekday}});
  }
  // A moment of the current calendar.
  static Date local(int year, int month, int day, int hour = 0, int minute = 0) {
    // The components name no time zone, so the same arguments give different instants in different
    // zones. value() throws if the calendar can make no date of them.
    platform::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    return platform::Calendar::current().date(components).value();
  }

  testsupport::TemporaryRoot root;
};

TEST(WeekdayTest, RawValuesAreExactEnglishNames) {
  const std::pair<Weekday, const char*> names[] = {{Weekday::monday, "Monday"},       {Weekday::tuesday, "Tuesday"},
                                                   {Weekday::wednesday, "Wednesday"}, {Weekday::thursday, "Thursday"},
                                                   {Weekday::friday, "Friday"},       {Weekday::saturday, "Saturday"},
                                                   {Weekday::sunday, "Sunday"}};
  for (const auto& [weekday, name] : names) {
    EXPECT_EQ(rawValue(weekday), name);
    EXPECT_EQ(weekdayFromRaw(name), weekday);
  }
  // Parsing takes the exact name only: neither another case nor an abbreviation matches.
  EXPECT_EQ(weekdayFromRaw("monday"), std::nullopt);
  EXPECT_EQ(weekdayFromRaw("Mon"), std::nullopt);
}

TEST_F(DateTest, ComponentsAndWeekdaysAreThoseOfTheCurrentTimeZone) {
  struct Case {
    const char* zone;
    int year, month, day, hour;
    Weekday weekday;
    const char* text;
  };
  // All rows describe one instant. Shanghai is 8 hours ahead of UTC, while Los Angeles is 7 hours
  // behind in June, which moves it back to 17:00 on Sunday the 9th.
  const Case cases[] = {
      {"GMT", 2024, 6, 10, 0, Weekday::monday, "2024-06-10 00:00"},
      {"Asia/Shanghai", 2024, 6, 10, 8, Weekday::monday, "2024-06-10 08:00"},
      {"America/Los_Angeles", 2024, 6, 9, 17, Weekday::sunday, "2024-06-09 17:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    // Declared inside the loop, so that each zone ends before the next row sets its own.
    testsupport::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(year(june10utc), c.year);
    EXPECT_EQ(month(june10utc), c.month);
    EXPECT_EQ(day(june10utc), c.day);
    EXPECT_EQ(hour(june10utc), c.hour);
    EXPECT_EQ(minute(june10utc), 0);
    EXPECT_EQ(second(june10utc), 0);
    EXPECT_EQ(weekday(june10utc), c.weekday);
    EXPECT_EQ(string(june10utc, "yyyy-MM-dd HH:mm"), c.text);
    // The overload for a plain number counts seconds from 1970, as fromUnixTime does, not from the
    // reference date that Date stores.
    EXPECT_EQ(string(1717977600.0, "yyyy-MM-dd HH:mm"), c.text);
    const auto all = dateComponents(june10utc);
    EXPECT_TRUE(all.year && all.month && all.day && all.weekday && all.weekOfYear && all.weekOfMonth && all.hour &&
                all.minute && all.second);
    EXPECT_FALSE(all.era);
  }
}

TEST_F(DateTest, WeekOfYearIsTheDayBeforesSoThatSundayFirstWeeksRunMondayToSunday) {
  testsupport::ScopedTimeZone zone("Europe/Berlin");
  const Date monday = local(2024, 6, 10, 9);
  // Counting by the day before turns Monday the 10th into Sunday the 9th and Sunday the 16th into
  // Saturday the 15th, both in the Sunday-first week of 9 to 15 June. The 17th becomes the 16th,
  // which opens the next week.
  EXPECT_EQ(weekOfYear(monday), weekOfYear(local(2024, 6, 16, 9))) << "the Sunday after";
  EXPECT_LT(weekOfYear(monday), weekOfYear(local(2024, 6, 17, 9)));
  EXPECT_EQ(weekOfYear(local(2024, 6, 9, 9)), weekOfYear(monday) - 1) << "the Sunday before";
  // 1 January 2023 is itself a Sunday, so its day before closes the last week of 2022. The answer
  // must still be 1 and not that week's number.
  for (int year : {2021, 2022, 2023, 2024, 2027}) EXPECT_EQ(weekOfYear(local(year, 1, 1, 12)), 1) << year;
  testsupport::setGlobalPreference("AppleLocale", "de_DE");  // ISO weeks: 1 January 2021 is in week 53
  EXPECT_EQ(platform::Calendar::current().component(platform::Calendar::Component::weekOfYear, local(2021, 1, 1)), 53);
  // Under the same locale the helper keeps its own count and does not follow the calendar's 53.
  EXPECT_EQ(weekOfYear(local(2021, 1, 1, 12)), 1);
}

TEST_F(DateTest, DatesOfWeekAlwaysHoldTheDate) {
  struct Case {
    int firstWeekday;
    int day;       // of June 2024
    int firstDay;  // of the seven
  };
  const Case cases[] = {
      {1, 10, 10}, {1, 15, 10}, {1, 16, 10},  // a Sunday is the end of its Monday-to-Sunday week, not the eve of the
                                              // next
      {2, 10, 9},  {2, 16, 16}, {2, 15, 9},  {7, 12, 9},  // any first weekday other than Sunday: weeks from Sunday
  };
  testsupport::ScopedTimeZone zone("Asia/Shanghai");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstWeekday) + " / June " + std::to_string(c.day));
    // Must come before datesOfWeek, whose result depends on this preference.
    useFirstWeekday(c.firstWeekday);
    const Date date = local(2024, 6, c.day, 14, 30);
    const std::vector<Date> week = datesOfWeek(date);
    ASSERT_EQ(week.size(), 7u);
    // Equal dates mean equal instants, so each of the seven days must also keep the 14:30 of the
    // input.
    for (int index = 0; index < 7; ++index) EXPECT_EQ(week[index], local(2024, 6, c.firstDay + index, 14, 30));
    // Guards the Sunday case: with first weekday 1, a week starting on the 17th for an input of
    // the 16th would leave the input out.
    EXPECT_NE(std::find(week.begin(), week.end(), date), week.end());
  }
}

TEST_F(DateTest, ComparisonsFromTheYearDownToTheMinute) {
  testsupport::ScopedTimeZone zone("America/New_York");
  // Both days lie in the calendar week from Sunday 26 May to Saturday 1 June, yet a change of
  // month is enough to make the weeks differ.
  EXPECT_FALSE(isSameWeek(local(2024, 5, 31), local(2024, 6, 1))) << "one calendar week, two months";
  EXPECT_TRUE(isSameWeek(local(2024, 6, 10), local(2024, 6, 16)));
  // Comparing the day and month alone would pass here; the year has to count too.
  EXPECT_FALSE(isSameDay(local(2023, 6, 10), local(2024, 6, 10)));
  EXPECT_TRUE(isSameDay(local(2024, 6, 10, 0), local(2024, 6, 10, 23, 59)));
  // One minute apart, but on two sides of the full hour: the comparison is by clock hour, not by
  // distance.
  EXPECT_FALSE(isSameHour(local(2024, 6, 10, 10, 59), local(2024, 6, 10, 11, 0)));
  EXPECT_TRUE(isSameHour(local(2024, 6, 10, 10, 0), local(2024, 6, 10, 10, 59)));
  EXPECT_FALSE(isSameMinute(local(2024, 6, 10, 10, 1), local(2024, 6, 10, 10, 2)));
  // 10:01:59 is still in the minute that began at 10:01:00.
  EXPECT_TRUE(
      isSameMinute(local(2024, 6, 10, 10, 1), Date{local(2024, 6, 10, 10, 1).timeIntervalSinceReferenceDate + 59}));
  EXPECT_TRUE(isSameYear(local(2024, 1, 1), local(2024, 12, 31, 23)));
  EXPECT_FALSE(isSameMonth(local(2024, 6, 1), local(2023, 6, 1)));
}

TEST_F(DateTest, ShiftsPinTheDayAndKeepTheTimeOfDay) {
  testsupport::ScopedTimeZone zone("Europe/Berlin");
  // February 2023 has no 31st, so the day is pinned to the 28th, while 18:45 is kept. In the leap
  // year 2024 the pin is the 29th.
  EXPECT_EQ(nextMonth(local(2023, 1, 31, 18, 45)), local(2023, 2, 28, 18, 45));
  EXPECT_EQ(previousMonth(local(2024, 3, 31, 7)), local(2024, 2, 29, 7));
  EXPECT_EQ(yesterday(local(2024, 3, 1, 7)), local(2024, 2, 29, 7));
  // Berlin skips an hour in the night to 31 March 2024, so the two noons are only 23 hours apart.
  // Adding 86400 seconds would give 13:00.
  EXPECT_EQ(adding(local(2024, 3, 30, 12), 1), local(2024, 3, 31, 12)) << "across the change to summer time";
  EXPECT_EQ(adding(local(2024, 1, 31), platform::Calendar::Component::year, 1), local(2025, 1, 31));
  const Date date = local(2024, 6, 10);
  EXPECT_EQ(adding(date, INT64_MAX), date) << "a shift past the calendar's range leaves the date";
}

TEST_F(DateTest, MonthAndYearBoundsAndLengths) {
  for (const char* zoneName : {"Asia/Shanghai", "America/Los_Angeles"}) {
    SCOPED_TRACE(zoneName);
    testsupport::ScopedTimeZone zone(zoneName);
    EXPECT_EQ(startOfMonth(local(2024, 2, 17, 15, 20)), local(2024, 2, 1));
    // The end of a month is midnight at the start of its last day, not the month's last moment:
    // the 15:20 of the input is dropped and the result is 29 February, 00:00.
    EXPECT_EQ(endOfMonth(local(2024, 2, 17, 15, 20)), local(2024, 2, 29));
    EXPECT_EQ(endOfMonth(local(2024, 2, 1)), local(2024, 2, 29));
    EXPECT_EQ(daysInMonth(local(2023, 2, 10)), 28);
    EXPECT_EQ(daysInMonth(local(2024, 2, 10)), 29);
    EXPECT_EQ(daysInYear(local(2024, 7, 1)), 366);
  }
  EXPECT_EQ(daysInYear(2024), 366);
  EXPECT_EQ(daysInYear(2023), 365);
  EXPECT_EQ(daysInYear(INT_MAX), 0) << "the next year has no number";
  EXPECT_TRUE(isSameMonth(startOfCurrentMonth(), Date::now()));
  EXPECT_TRUE(isSameMonth(endOfCurrentMonth(), Date::now()));
}

TEST_F(DateTest, ParsingTakesTheWholeTextInShanghaiOrTheCurrentZone) {
  testsupport::ScopedTimeZone zone("America/Los_Angeles");
  // With true the text is read as Shanghai time whatever the current zone: 08:00 there is 00:00
  // UTC.
  EXPECT_EQ(date("2024-06-10 08:00", "yyyy-MM-dd HH:mm", true), june10utc);
  // With false the current zone applies. 08:00 in Los Angeles in June is 15:00 UTC, hence the 15
  // hours added.
  EXPECT_EQ(date("2024-06-10 08:00", "yyyy-MM-dd HH:mm", false), Date::fromUnixTime(1717977600 + 15 * 3600));
  // In turn: the time is missing, the order differs, seconds are left over, month 13 does not
  // exist, and the text is empty. Each gives no date and not a partial or rolled-over one.
  for (const char* text : {"2024-06-10", "10.06.2024 08:00", "2024-06-10 08:00:00", "2024-13-01 08:00", ""})
    EXPECT_EQ(date(text, "yyyy-MM-dd HH:mm", true), std::nullopt) << text;
}

}  // namespace
}  // namespace NSDate
