#pragma once
// The SMC keys the daemon knows by their role; the raw values are the key names.

#include <optional>
#include <string_view>

namespace helper {

enum class BatteryKey {
  bclm,            // "BCLM" charge-level cap
  bclc,            // "BCLC"
  magsafeLed,      // "ACLC" charge light
  acPower,         // "AC_W"
  adapter,         // "CH0K"
  charge1,         // "CH0B" charge inhibit
  charge2,         // "CH0C" charge inhibit
  level,           // "BRSC" battery level
  ac,              // "B0AC"
  av,              // "B0AV"
  ap,              // "B0AP"
  isCharging,      // "CHNC" charging state, 0 while charging
  temperature,     // "TB0T" battery temperature
  adapter26,       // "CHIE"
  charge,          // "CHTE" four-byte charge switch
  chargeEnable,    // "bfF0" limit-control switch of newer machines
  chargeLimitMax,  // "bfD0" upper charge limit
  chargeLimitMin,  // "bfE0" lower charge limit
};

std::string_view rawValue(BatteryKey key);
// Exact, case-sensitive: "bfD0" is chargeLimitMax, "bclm" is no key.
std::optional<BatteryKey> batteryKeyFromRaw(std::string_view raw);

}  // namespace helper
