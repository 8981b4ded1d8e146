// TimeZone, Calendar and DateFormatter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/Preferences.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using Component = Calendar::Component;

// 2024-06-10 00:00:00 UTC, a Monday.
const Date june10 = Date::fromUnixTime(1717977600);

// An unknown identifier is recorded as a failure, but GMT is returned so that the test can go on
// without reading an empty optional.
TimeZone zone(const std::string& identifier) {
  auto found = TimeZone::named(identifier);
  EXPECT_TRUE(found) << identifier;
  return found.value_or(TimeZone::gmt());
}

// Reads the numbers as local time in the calendar's zone. value() throws if they make no date, so
// callers must pass dates that exist.
Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0) {
  DateComponents components;
  components.year = year;
  components.month = month;
  components.day = day;
  components.hour = hour;
  components.minute = minute;
  return calendar.date(components).value();
}

class RegionTest : public ::testing::Test {
 protected:
  // The /etc folder has to exist before a test can put the localtime link into it, and the user
  // entry gives the uid running the test a home for its preferences.
  RegionTest() {
    std::filesystem::create_directories(root.host("/etc"));
    root.addUser("ann", getuid());
  }
  testsupport::TemporaryRoot root;
};

TEST_F(RegionTest, TheSystemTimeZoneIsTheRootsLocaltimeLink) {
  EXPECT_EQ(TimeZone::system().identifier(), "GMT") << "no link";
  // The identifier is the part of the link's target that follows zoneinfo/, here "Europe/Berlin".
  std::filesystem::create_symlink("/var/db/timezone/zoneinfo/Europe/Berlin", root.host("/etc/localtime"));
  EXPECT_EQ(TimeZone::system().identifier(), "Europe/Berlin");
  EXPECT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
  {
    testsupport::ScopedTimeZone shanghai("Asia/Shanghai");
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Shanghai") << "the default comes first";
  }
  EXPECT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
  EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
  EXPECT_FALSE(TimeZone::named(""));
}

TEST_F(RegionTest, TheUsersCalendarFollowsTheRegionAndTheChosenFirstWeekday) {
  testsupport::ScopedTimeZone tokyo("Asia/Tokyo");
  EXPECT_EQ(Calendar::current().firstWeekday(), 1) << "en_US";
  EXPECT_EQ(Calendar::current().timeZone().identifier(), "Asia/Tokyo");
  // Weekdays count from 1 for Sunday, so the German region's 2 means Monday.
  testsupport::setGlobalPreference("AppleLocale", "de_DE");
  EXPECT_EQ(Calendar::current().firstWeekday(), 2);
  EXPECT_EQ(Calendar::current().minimumDaysInFirstWeek(), 4);
  // The user's own choice beats the region: 1 brings back Sunday although de_DE starts on Monday.
  // A 9 lies outside 1 to 7 and is ignored, which gives 2 again.
  testsupport::setGlobalPreference("AppleFirstWeekday", Value::Dict{{"gregorian", 1}});
  EXPECT_EQ(Calendar::current().firstWeekday(), 1);
  testsupport::setGlobalPreference("AppleFirstWeekday", Value::Dict{{"gregorian", 9}});
  EXPECT_EQ(Calendar::current().firstWeekday(), 2) << "out of range: the region's";
}

TEST(TimeZoneTest, OffsetsFollowDaylightSaving) {
  const TimeZone berlin = zone("Europe/Berlin");
  // Berlin is two hours ahead of GMT in June and one hour ahead in January, so the offset has to
  // be worked out for the given date.
  EXPECT_EQ(berlin.secondsFromGMT(june10), 7200);
  EXPECT_EQ(berlin.secondsFromGMT(Date::fromUnixTime(1704067200)), 3600);  // 2024-01-01
  EXPECT_EQ(TimeZone::gmt().secondsFromGMT(june10), 0);
}

TEST(CalendarTest, ComponentsAreLocalToTheTimeZone) {
  struct Case {
    const char* zone;
    int year, month, day, hour, weekday;
  };
  // All rows describe the same instant, midnight UTC on Monday 10 June. Shanghai is 8 hours ahead
  // and reads 08:00; Los Angeles is 7 hours behind in summer, so it is still 17:00 on Sunday the
  // 9th, weekday 1.
  const Case cases[] = {
      {"GMT", 2024, 6, 10, 0, 2},
      {"Asia/Shanghai", 2024, 6, 10, 8, 2},
      {"America/Los_Angeles", 2024, 6, 9, 17, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const Calendar calendar(zone(c.zone));
    auto parts = calendar.dateComponents(
        {Component::year, Component::month, Component::day, Component::hour, Component::weekday, Component::quarter},
        june10);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(parts.hour, c.hour);
    EXPECT_EQ(parts.weekday, c.weekday);
    EXPECT_EQ(parts.quarter, 2);
    EXPECT_FALSE(parts.minute) << "only what was asked for";
  }
  // An infinite date lies in no year, so the answer is empty.
  EXPECT_FALSE(Calendar(TimeZone::gmt()).component(Component::year, Date{std::numeric_limits<double>::infinity()}));
}

TEST(CalendarTest, AddingCarriesPinsTheDayAndKeepsTheTimeOfDay) {
  const Calendar berlin(zone("Europe/Berlin"));
  // February 2023 has no 31st, so the day is pinned to the 28th; going back a month from 31 March
  // 2024 gives the 29th, as 2024 is a leap year. Days carry over instead: 30 of the 40 reach 31
  // January and the other 10 reach 10 February.
  EXPECT_EQ(berlin.dateByAdding(Component::month, 1, at(berlin, 2023, 1, 31, 9, 30)), at(berlin, 2023, 2, 28, 9, 30));
  EXPECT_EQ(berlin.dateByAdding(Component::month, -1, at(berlin, 2024, 3, 31, 9)), at(berlin, 2024, 2, 29, 9));
  EXPECT_EQ(berlin.dateByAdding(Component::day, 40, at(berlin, 2024, 1, 1)), at(berlin, 2024, 2, 10));
  // Across the spring change the day has 23 hours and 12:00 stays 12:00.
  const Date before = at(berlin, 2024, 3, 30, 12);
  const auto after = berlin.dateByAdding(Component::day, 1, before);
  EXPECT_EQ(after, at(berlin, 2024, 3, 31, 12));
  EXPECT_EQ(after->timeIntervalSinceReferenceDate - before.timeIntervalSinceReferenceDate, 23 * 3600);
  EXPECT_FALSE(berlin.dateByAdding(Component::day, INT64_MAX, before)) << "no wrap-around";
  // Half the maximum still fits as a number of quarters, but a quarter is three months, so the
  // conversion would overflow.
  EXPECT_FALSE(berlin.dateByAdding(Component::quarter, INT64_MAX / 2, before));
}

TEST(CalendarTest, IntervalsRangesAndDifferences) {
  const Calendar shanghai(zone("Asia/Shanghai"));
  // The interval runs from the first instant of the month to the first instant of the next, so its
  // end is 1 March and not the last moment of February.
  const auto february = shanghai.dateInterval(Component::month, at(shanghai, 2024, 2, 17, 15));
  ASSERT_TRUE(february);
  EXPECT_EQ(february->start, at(shanghai, 2024, 2, 1));
  EXPECT_EQ(february->end(), at(shanghai, 2024, 3, 1));
  EXPECT_EQ(shanghai.dateInterval(Component::day, june10)->duration, 86400);

  Calendar mondays(TimeZone::gmt());
  mondays.setFirstWeekday(2);
  // 16 June 2024 is a Sunday. With weeks from Monday it closes the week that began on the 10th;
  // with the default first weekday it opens a week of its own.
  const Date sunday16 = at(mondays, 2024, 6, 16, 10);
  EXPECT_EQ(mondays.dateInterval(Component::weekOfYear, sunday16)->start, at(mondays, 2024, 6, 10));
  EXPECT_EQ(Calendar(TimeZone::gmt()).dateInterval(Component::weekOfYear, sunday16)->start, at(mondays, 2024, 6, 16));

  EXPECT_EQ(shanghai.range(Component::day, Component::month, at(shanghai, 2023, 2, 5))->count(), 28);
  EXPECT_EQ(shanghai.range(Component::day, Component::month, at(shanghai, 2024, 2, 5))->count(), 29);
  EXPECT_EQ(shanghai.range(Component::day, Component::year, at(shanghai, 2024, 2, 5))->count(), 366);
  // A year doesn't fit into a day, so asking for the larger unit within the smaller has no answer.
  EXPECT_FALSE(shanghai.range(Component::year, Component::day, june10));

  // 2024 has 366 days, and the sign follows the direction from the first date to the second.
  EXPECT_EQ(shanghai.difference(Component::day, at(shanghai, 2024, 1, 1), at(shanghai, 2025, 1, 1)), 366);
  EXPECT_EQ(shanghai.difference(Component::day, at(shanghai, 2025, 1, 1), at(shanghai, 2024, 1, 1)), -366);
  DateComponents onlyYear;
  onlyYear.year = 2023;
  // Components left unset take their first value, so a year alone means midnight on 1 January in
  // the calendar's zone.
  EXPECT_EQ(shanghai.date(onlyYear), at(shanghai, 2023, 1, 1));
}

TEST(CalendarTest, WeekNumbersFollowTheFirstWeekdayAndTheMinimumDays) {
  Calendar us(TimeZone::gmt());  // weeks from Sunday, the week of 1 January is week 1
  Calendar iso(TimeZone::gmt(), "de_DE");
  EXPECT_EQ(iso.firstWeekday(), 2);
  EXPECT_EQ(iso.minimumDaysInFirstWeek(), 4);
  const Date newYear2021 = at(us, 2021, 1, 1);  // a Friday
  EXPECT_EQ(us.component(Component::weekOfYear, newYear2021), 1);
  // The Monday week that holds this Friday has just three days in 2021, fewer than the four
  // required, so it remains week 53 of 2020.
  EXPECT_EQ(iso.component(Component::weekOfYear, newYear2021), 53) << "ISO puts it in the previous year's last week";
  // 1 January 2024 is a Monday, so the ISO weeks start there and Sunday 16 June, day 168 of the
  // year, ends week 24. Weeks from Sunday begin on 31 December, which makes the same day the start
  // of week 25.
  EXPECT_EQ(us.component(Component::weekOfYear, at(us, 2024, 6, 16)), 25);
  EXPECT_EQ(iso.component(Component::weekOfYear, at(us, 2024, 6, 16)), 24);
}

TEST(DateFormatterTest, FormatsAndParsesStrictlyInItsTimeZone) {
  DateFormatter formatter;
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat("yyyy-MM-dd HH:mm");
  formatter.setTimeZone(zone("Asia/Shanghai"));
  EXPECT_EQ(formatter.string(june10), "2024-06-10 08:00");
  EXPECT_EQ(formatter.date("2024-06-10 08:00"), june10);
  // The pattern must cover the whole text and each field must be in range: 30 February is refused,
  // not rolled over into March.
  for (const char* bad : {"2024-06-10 08:00 and more", "2024-06-10", "2024-02-30 08:00", "2024-06-10 25:00", ""})
    EXPECT_FALSE(formatter.date(bad)) << bad;
  formatter.setTimeZone(TimeZone::gmt());
  // The same text read in GMT is an instant eight hours later than in Shanghai.
  EXPECT_EQ(formatter.date("2024-06-10 08:00"), Date::fromUnixTime(1717977600 + 8 * 3600));
  formatter.setDateFormat("EEEE, d MMMM");
  EXPECT_EQ(formatter.string(june10), "Monday, 10 June");
  EXPECT_EQ(formatter.string(Date{std::numeric_limits<double>::quiet_NaN()}), "");
}

}  // namespace
}  // namespace platform
