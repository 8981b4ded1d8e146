/*
 * Turns weekdays into their English names by index and names back into weekdays by a linear search
 * of the same table.
 */
#include "Sources/NSDate/Weekday.h"

#include <array>
#include <utility>

namespace NSDate {
namespace {

constexpr std::array<std::pair<Weekday, const char*>, 7> names = {{
    {Weekday::monday, "Monday"},
    {Weekday::tuesday, "Tuesday"},
    {Weekday::wednesday, "Wednesday"},
    {Weekday::thursday, "Thursday"},
    {Weekday::friday, "Friday"},
    {Weekday::saturday, "Saturday"},
    {Weekday::sunday, "Sunday"},
}};

}  // namespace

// The enum value is the index, so the table must keep the enum's order: friday is 4 and reads the
// fifth pair.
std::string rawValue(Weekday weekday) { return names[static_cast<std::size_t>(weekday)].second; }

std::optional<Weekday> weekdayFromRaw(const std::string& rawValue) {
  for (const auto& [weekday, name] : names)
    if (rawValue == name) return weekday;
  return std::nullopt;
}

}  // namespace NSDate
