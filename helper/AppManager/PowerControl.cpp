// The control pass and the above-limit action it leaves for later.

#include <algorithm>

#include "Sources/Async/Async.h"
#include "helper/AppManager/AppManager.h"
#include "helper/AppManager/AppManagerLog.h"
#include "helper/settings/NotificationNames.h"
#include "helper/settings/QVDataManager.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/ProcessInfo.h"

namespace helper {

namespace {

using Style = QVKit::__QVLogStyle;

// Each log line here carries this name, including those written by the helper steps and by the
// delayed action, which runs after the pass has returned.
constexpr const char* function = "powerControl()";
const platform::OperatingSystemVersion managedLimitSystem{27, 0, 0};

template <class... Items>
void log(int line, const Items&... items) {
  AppManagerLog::write(Style::Default, function, line, items...);
}

std::string text(std::int64_t number) { return std::to_string(number); }

// |a - b| < tolerance, without overflowing on extreme values (which are never within it).
bool within(std::int64_t a, std::int64_t b, std::int64_t tolerance) {
  // With a tolerance of 2 only a difference of -1, 0 or 1 counts as within; 85 against 83 is
  // already outside.
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return false;
  return difference > -tolerance && difference < tolerance;
}

// Whole degrees, truncated toward zero; a reading that is missing, not above zero, or not a number
// that fits is no reading.
std::int64_t wholeDegrees(std::optional<double> reading) {
  // Written as !(x > 0) so that NaN, for which every comparison is false, also takes the fallback.
  // The fallback of 30 lies at or below any threshold of 30 or more, so a missing reading can't
  // start heat protection there.
  if (!reading || !(*reading > 0)) return AppManager::temperatureWithoutReading;
  return platform::checkedCast<std::int64_t>(*reading).value_or(AppManager::temperatureWithoutReading);
}

}  // namespace

// One snapshot taken at the start of the pass. The later steps judge by it and don't read again,
// so it doesn't show what the pass itself has switched since.
struct AppManager::Readings {
  std::int64_t level = 0;
  bool isCharging = false;
  bool isDischarging = false;
  std::int64_t temperature = 0;
};

struct AppManager::Decision {
  std::int64_t minLimit = 0;
  std::int64_t maxLimit = 0;
  SystemSleepChargeStrategy strategy = SystemSleepChargeStrategy::stopOnSleep;
  bool hotProtect = false;
  std::int64_t hotProtectTemperature = 0;
  ExceedLimitActionType action = ExceedLimitActionType::discharge;
  std::int64_t target = 0;
  const char* actionLabel = "";
  std::uint64_t pass = 0;  // this pass's decision number
};

struct AppManager::AboveLimitAction {
  bool discharge = false;
  bool wasDischarging = false;
  std::int64_t target = 0;
  std::uint64_t pass = 0;  // the decision number of the pass it belongs to
};

void AppManager::powerControlLocked() {
  // A tick or a delivery that was under way when the control finished.
  if (controlFinished()) return;
  const std::uint64_t pass = ++decisions_;
  BatteryControl& control = dependencies_.batteryControl;
  if (!dependencies_.isApplicationRunning(mainApplicationIdentifier())) {
    log(__LINE__, "主app已退出，关闭SMC");
    closeSMCLocked();
    return;
  }
  auto settings = QVDataManager::readSettings();
  if (!settings) {
    log(__LINE__, "读取配置信息失败");
    return;
  }
  const std::shared_ptr<const Config> config = settings->config;
  config_ = config;
  if (!config->state) {
    log(__LINE__, "控制开关未打开，关闭SMC");
    closeSMCLocked();
    return;
  }
  if (!control.openSMC()) {
    log(__LINE__, "SMC 打开失败");
    return;
  }
  const Readings readings = readingsLocked();
  Decision decision = decisionLocked(*config, readings);
  decision.pass = pass;
  if (stopsForSleepLocked(decision, readings) || protectsFromHeatLocked(decision, readings)) return;
  if (readings.level > decision.maxLimit)
    aboveLimitLocked(decision, readings);
  else
    atOrBelowLimitLocked(decision, readings);
}

AppManager::Readings AppManager::readingsLocked() {
  BatteryControl& control = dependencies_.batteryControl;
  auto [level, isCharging] = control.getBatteryLevelAndIsCharging();
  Readings readings{level, isCharging, false, wholeDegrees(dependencies_.smc.getValue("TB0T"))};
  // Posted on each pass that gets this far, with the control lock held. The value is in whole
  // degrees and is the fallback when the sensor gave nothing.
  dependencies_.notifications.postCFNotification(
      NotificationNameSMCBatteryInfoUpdated_Battery(),
      platform::Value::Dict{{"temperature", platform::Value(readings.temperature)}});
  // Discharging is not measured: it means that the battery control currently holds an inflow
  // assertion.
  readings.isDischarging = control.inflowAssertionID().has_value();
  return readings;
}

AppManager::Decision AppManager::decisionLocked(const Config& config, const Readings& readings) {
  Decision decision{.minLimit = config.minLimitLevel,
                    .maxLimit = config.maxLimitLevel,
                    .strategy = config.sleepChargeStrategy,
                    .hotProtect = config.hotProtect,
                    .hotProtectTemperature = config.hotProtectTemperature,
                    .action = config.exceedLimitActionType};
  std::int64_t held = 0;
  if (decision.action == ExceedLimitActionType::keep) {
    decision.actionLabel = "保持不变";
    // The kept level stays put while the reading wavers by one, so the target doesn't follow each
    // small change. Kept at 85, a reading of 84 leaves it at 85; a reading of 83 replaces it with
    // 83.
    if (batteryKeepLevel_ && within(*batteryKeepLevel_, readings.level, holdTolerance)) {
      held = *batteryKeepLevel_;
    } else {
      held = readings.level;
      batteryKeepLevel_ = readings.level;
    }
  } else {
    decision.actionLabel = "放电";
    batteryKeepLevel_.reset();
  }
  // For the discharge action held is still 0, so the target is the limit. For keep with a limit of
  // 80, a battery at 85 gives 85, and one at 70 gives 80.
  decision.target = std::max(decision.maxLimit, held);

  log(__LINE__, std::string("充电状态：") + (readings.isCharging ? "充电中" : "暂未充电"),
      std::string("放电状态: ") + (readings.isDischarging ? "放电中" : "暂未放电"));
  log(__LINE__, "当前电量⚡️: " + text(readings.level) + ",  充电限制: " + text(decision.minLimit) + " -> " +
                    text(decision.maxLimit) + ", 超过限制后：" + decision.actionLabel +
                    ", 最终要停在: " + text(decision.target));
  log(__LINE__, "当前电池温度: " + text(readings.temperature) + ", 热保护开关: " +
                    (decision.hotProtect ? "true" : "false") + ", 热保护温度: " + text(decision.hotProtectTemperature));
  return decision;
}

bool AppManager::stopsForSleepLocked(const Decision& decision, const Readings& readings) {
  if (!isWillSleep_ || decision.strategy != SystemSleepChargeStrategy::stopOnSleep) return false;
  BatteryControl& control = dependencies_.batteryControl;
  log(__LINE__, "电脑将要休眠，停止充电，停止放电");
  if (readings.isCharging) {
    log(__LINE__, "当前正在充电，开始停止");
    control.disableCharging(decision.target);
  } else if (!readings.isDischarging) {
    log(__LINE__, "当前未充电，也未放电");
  } else {
    log(__LINE__, "当前正在放电，开始停止");
    control.discharging(false, decision.target);
  }
  // True even when there was nothing to stop: the pass must end here, or the level rules could
  // start charging again just before sleep.
  return true;
}

bool AppManager::protectsFromHeatLocked(const Decision& decision, const Readings& readings) {
  if (!decision.hotProtect) {
    // Forgets a running protection, so that switching it on again starts from the threshold and
    // not from the lower release point.
    hotProtectting_ = false;
    return false;
  }
  BatteryControl& control = dependencies_.batteryControl;
  const std::int64_t threshold = decision.hotProtectTemperature;
  const std::int64_t temperature = readings.temperature;
  if (hotProtectting_) {
    // The release point lies below the starting point, which keeps charging from flapping around
    // the threshold. With a threshold of 40 and the flag set, 38 still holds and 37 releases. The
    // saturating subtraction keeps an extreme setting from overflowing.
    if (temperature < platform::saturatingSub(threshold, heatReleaseMargin)) {
      hotProtectting_ = false;
      // False lets the same pass go on to the level rules, so charging can resume without waiting
      // for the next tick.
      return false;
    }
    log(__LINE__, "热保护中...", "当前温度: " + text(temperature) + " >= 热保护温度: " + text(threshold) + " - 2");
    if (readings.isCharging) {
      log(__LINE__, "热保护中，当前正在充电，开始停止");
      control.disableCharging(decision.target);
    } else if (readings.isDischarging) {
      log(__LINE__, "热保护中，当前正在放电，开始停止");
      control.discharging(false, decision.target);
    }
    return true;
  }
  // Starting needs a temperature strictly above the threshold: at 40 of 40 nothing happens, at 41
  // protection steps in.
  if (temperature <= threshold) return false;
  const std::string heat = "当前温度: " + text(temperature) + " > 热保护温度: " + text(threshold);
  if (readings.isCharging) {
    log(__LINE__, heat + ", 开始热保护，当前正在充电，开始停止");
    control.disableCharging(decision.target);
  } else if (!readings.isDischarging) {
    log(__LINE__, heat + ", 开始热保护，当前未充电，也未放电");
    hotProtectting_ = true;
  } else {
    log(__LINE__, heat + ", 开始热保护，当前正在放电，开始停止");
    control.discharging(false, decision.target);
  }
  return true;
}

void AppManager::aboveLimitLocked(const Decision& decision, const Readings& readings) {
  log(__LINE__, "大于最大设定值，需停止充电");
  if (readings.isCharging) {
    log(__LINE__, "开始停止充电");
    dependencies_.batteryControl.disableCharging(decision.target);
  } else {
    log(__LINE__, "当前已停止充电");
  }
  scheduleAboveLimitAction(
      {decision.action == ExceedLimitActionType::discharge, readings.isDischarging, decision.target, decision.pass});
}

void AppManager::atOrBelowLimitLocked(const Decision& decision, const Readings& readings) {
  BatteryControl& control = dependencies_.batteryControl;
  // At or below the limit there is no level to hold, so the next rise above it starts from a fresh
  // reading. This pass's target was computed earlier and is not affected.
  batteryKeepLevel_.reset();
  if (readings.level == decision.maxLimit) {
    log(__LINE__, "当前电量 与 最大设定值 相等，不充电不放电");
    if (readings.isCharging) {
      // At a limit of 100 charging is left on; at a lower limit, say 80, reaching it exactly stops
      // charging.
      if (readings.level == trickleLevel)
        log(__LINE__, "涓流充电...");
      else
        control.disableCharging(decision.target);
    }
    // This is where discharging down to the limit ends: with a limit of 80, the pass that reads 80
    // stops it.
    if (readings.isDischarging) control.discharging(false, decision.target);
  } else {
    if (readings.isDischarging) {
      log(__LINE__, "正在放电，开始停止");
      control.discharging(false, std::nullopt);
    }
    if (readings.isCharging) {
      log(__LINE__, "正在充电中...");
    } else {
      log(__LINE__, "当前未充电，开始充电");
      control.charging(decision.target);
    }
    // Done on every pass below the limit, whether or not charging had to be started, and only from
    // system version 27 on.
    if (platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion(managedLimitSystem))
      control.applyPreferencesChargeLimit(decision.target);
  }
  control.setLED(MagsafeLedCode::code3);
}

void AppManager::scheduleAboveLimitAction(AboveLimitAction action) {
  Async::after(actionDelay, [weak = weakSelf(), action] {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->controlLock_);
    // A later pass or a restore has decided anew, or the control has finished: this decision is
    // out of date.
    if (self->controlFinished() || self->decisions_ != action.pass) return;
    self->runAboveLimitActionLocked(action);
  });
}

void AppManager::runAboveLimitActionLocked(const AboveLimitAction& action) {
  BatteryControl& control = dependencies_.batteryControl;
  // Only the hold branch goes on to set the LED; the discharge branch returns first, with the LED
  // untouched.
  if (action.discharge) {
    if (action.wasDischarging) {
      log(__LINE__, "设置了放电到限定电量 正在放电");
    } else {
      log(__LINE__, "设置了放电到限定电量 开始放电");
      control.discharging(true, std::nullopt);
    }
    return;
  }
  if (action.wasDischarging) {
    log(__LINE__, "设置了 保持不变，开始停止放电");
    control.discharging(false, action.target);
  } else {
    log(__LINE__, "设置了 保持不变，电池已停止放电");
  }
  control.setLED(MagsafeLedCode::code3);
}

}  // namespace helper
