// The system's own managed charge limit: PowerUI switches it on and reports it, the smart-charging
// preferences hold its value, and a Darwin notification tells the system's service to look again.

#include <array>
#include <utility>

#include "helper/smc/BatteryControl.h"
#include "helper/smc/BatteryControlLog.h"
#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/corefoundation/CFPreferences.h"

namespace helper {

namespace {

using Style = QVKit::__QVLogStyle;
constexpr const char* function = "applyPreferencesChargeLimit(_:)";
constexpr const char* limitKey = "mclLimitValue";
// These must be absent for a limit to count as up to date; applyPreferencesChargeLimit() removes
// them before it writes the pairs.
constexpr std::array<const char*, 3> stateKeys{"checkpoint", "currentState", "MCLTempDisabledUntilDate"};

std::optional<platform::Value> storedValue(const char* key) {
  return platform::CFPreferencesCopyValue(key, BatteryControl::smartChargingDomain, platform::kCFPreferencesCurrentUser,
                                          platform::kCFPreferencesAnyHost);
}

// An empty value removes the key.
void store(const char* key, std::optional<platform::Value> value) {
  platform::CFPreferencesSetValue(key, std::move(value), BatteryControl::smartChargingDomain,
                                  platform::kCFPreferencesCurrentUser, platform::kCFPreferencesAnyHost);
}

// Works both ways: it writes pending changes out and brings in what others have stored. It is
// therefore called before the comparison as well as after the writes.
bool synchronize() {
  return platform::CFPreferencesSynchronize(BatteryControl::smartChargingDomain, platform::kCFPreferencesCurrentUser,
                                            platform::kCFPreferencesAnyHost);
}

// The pairs that make the limit, in the order they are written.
std::array<std::pair<const char*, std::int64_t>, 4> limitPairs(std::int64_t limit) {
  return {{{limitKey, limit}, {"MCLFeatureState", 1}, {"isEngaged", 1}, {"isManuallyChargeLimited", 1}}};
}

// A stored value that is not a number counts as different, which leads to a rewrite.
bool isStoredAs(const char* key, std::int64_t value) {
  auto stored = storedValue(key);
  return stored && stored->isNumber() && *stored == platform::Value(value);
}

}  // namespace

bool BatteryControl::managedLimitIsUpToDate(std::int64_t limit) {
  // No answer from PowerUI also differs from the limit, so the preferences are then written.
  if (call<std::int64_t>("getMCLLimitWithError:") != limit) return false;
  for (const auto& [key, value] : limitPairs(limit)) {
    if (!isStoredAs(key, value)) return false;
  }
  for (const char* key : stateKeys) {
    if (storedValue(key)) return false;
  }
  return true;
}

bool BatteryControl::applyPreferencesChargeLimit(std::int64_t limit) {
  if (limit < 1 || limit > 100) return false;
  // The control loop may ask for the same limit again and again. When 80 is already stored, a
  // request for 80 ends here, without a PowerUI call, a write or a notification; only this one key
  // is compared.
  if (auto stored = storedValue(limitKey); stored && stored->isNumber() && stored->longLongValue() == limit) {
    BatteryControlLog::write(Style::warning, function, __LINE__, "更改系统充电上限 两次值相同 -> " + std::to_string(limit));
    return true;
  }
  if (!synchronize()) return false;
  // Enabling is requested only when PowerUI does not report the limit as on, and a call that gives
  // none counts as "no". No preference is changed until one of the two calls says yes.
  bool enabled = call<bool>("isMCLCurrentlyEnabled:").value_or(false);
  if (!enabled) enabled = call<bool>("enableMCL:").value_or(false);
  if (!enabled) {
    BatteryControlLog::write(Style::failure, function, __LINE__, "启动 MCL控制 失败");
    return false;
  }
  if (managedLimitIsUpToDate(limit)) return true;
  // The old state is cleared first, then the four pairs are set; the synchronisation below sends
  // both out together.
  for (const char* key : stateKeys) store(key, std::nullopt);
  for (const auto& [key, value] : limitPairs(limit)) store(key, platform::Value(value));
  if (!synchronize()) {
    BatteryControlLog::write(Style::failure, function, __LINE__, "CFPreferencesSynchronize 失败");
    return false;
  }
  // Posted only after the synchronisation succeeded, because the notification carries no values:
  // the receiver has to find the new ones in the preferences.
  platform::CFNotificationCenterPostNotificationWithOptions(platform::CFNotificationCenterGetDarwinNotifyCenter(),
                                                            smartChargingChangedNotification, std::nullopt,
                                                            std::nullopt, 0);
  BatteryControlLog::write(Style::success, function, __LINE__,
                           "applyPreferencesChargeLimit 目标值 " + std::to_string(limit) + " 设置成功！");
  return true;
}

}  // namespace helper
