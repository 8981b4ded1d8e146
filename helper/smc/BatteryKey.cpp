/*
 * Translates between enumerators and SMC key names by searching one table in both directions, so
 * the two functions cannot disagree.
 */
#include "helper/smc/BatteryKey.h"

#include <array>
#include <utility>

namespace helper {

namespace {

// A new enumerator needs a row here and a larger count. A count above the number of rows would add
// pairs of bclm and an empty name, and batteryKeyFromRaw("") would then find bclm.
constexpr std::array<std::pair<BatteryKey, std::string_view>, 18> names{{
    {BatteryKey::bclm, "BCLM"},
    {BatteryKey::bclc, "BCLC"},
    {BatteryKey::magsafeLed, "ACLC"},
    {BatteryKey::acPower, "AC_W"},
    {BatteryKey::adapter, "CH0K"},
    {BatteryKey::charge1, "CH0B"},
    {BatteryKey::charge2, "CH0C"},
    {BatteryKey::level, "BRSC"},
    {BatteryKey::ac, "B0AC"},
    {BatteryKey::av, "B0AV"},
    {BatteryKey::ap, "B0AP"},
    {BatteryKey::isCharging, "CHNC"},
    {BatteryKey::temperature, "TB0T"},
    {BatteryKey::adapter26, "CHIE"},
    {BatteryKey::charge, "CHTE"},
    {BatteryKey::chargeEnable, "bfF0"},
    {BatteryKey::chargeLimitMax, "bfD0"},
    {BatteryKey::chargeLimitMin, "bfE0"},
}};

}  // namespace

std::string_view rawValue(BatteryKey key) {
  for (const auto& [known, name] : names) {
    if (known == key) return name;
  }
  return "";
}

std::optional<BatteryKey> batteryKeyFromRaw(std::string_view raw) {
  for (const auto& [key, name] : names) {
    if (name == raw) return key;
  }
  return std::nullopt;
}

}  // namespace helper
