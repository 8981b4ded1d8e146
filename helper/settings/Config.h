#pragma once
// The user's settings, built afresh from the settings file on every control pass. The keys of the
// file are the names of the fourteen properties; a missing key or a value of the wrong kind means
// the default. The properties are declared with the property registry in this order, so that they
// can be read and written by name (KeyValueObserving::setValue announces such a write); a Boolean
// written so stores true for any non-zero value, an integer-backed choice takes only its known raw
// values.

#include <cstdint>
#include <memory>

#include "Sources/NSObject/KVO.h"
#include "Sources/QVLanguage/LanguageType.h"
#include "helper/settings/ExceedLimitActionType.h"
#include "helper/settings/StatusItemStyle.h"
#include "helper/settings/SystemSleepChargeStrategy.h"
#include "platform/foundation/Value.h"

namespace helper {

class Config : public NSObject::KVO {
 public:
  // Every default, with languageType followSystem.
  Config();
  // Every property from the dictionary; languageType falls back to the current language type.
  explicit Config(const platform::Value::Dict& dict);

  bool autoBoot = false;
  StatusItemStyle statusItemStyle = StatusItemStyle::style0;
  bool colorfulStatusItem = true;
  QVLanguage::LanguageType languageType = QVLanguage::LanguageType::followSystem;
  bool state = false;  // the master switch of the charge control
  std::int64_t minLimitLevel = 40;
  std::int64_t maxLimitLevel = 80;  // the charge limit in percent
  std::int64_t warningLevel = 10;
  bool hotProtect = false;
  std::int64_t hotProtectTemperature = 35;  // degrees Celsius
  SystemSleepChargeStrategy sleepChargeStrategy = SystemSleepChargeStrategy::stopOnSleep;
  ExceedLimitActionType exceedLimitActionType = ExceedLimitActionType::discharge;
  bool ignoreCloseSystemOptimizedBatteryCharging = false;
  bool closeSystemOptimizedBatteryChargingHasShown = false;
};

}  // namespace helper
