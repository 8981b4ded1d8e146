#pragma once
// The region settings of the simulated Mac's user, from the global domain as System Settings
// writes them, read afresh on each call.

#include <optional>
#include <string>

namespace platform {

// "AppleLocale" ("de_DE"); "en_US" without one.
std::string systemRegionIdentifier();
// "AppleFirstWeekday" {"gregorian": 1 to 7}, 1 being Sunday; none when the user chose none.
std::optional<int> userFirstWeekday();

}  // namespace platform
