#pragma once
// The seven weekdays, with their English names as raw values.

#include <optional>
#include <string>

namespace NSDate {

enum class Weekday { monday, tuesday, wednesday, thursday, friday, saturday, sunday };

// "Monday" to "Sunday".
std::string rawValue(Weekday weekday);
// Only an exact, case-sensitive raw value.
std::optional<Weekday> weekdayFromRaw(const std::string& rawValue);

}  // namespace NSDate
