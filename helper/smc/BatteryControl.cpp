#include "helper/smc/BatteryControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "Sources/QVKit/DictionaryGetters.h"
#include "helper/smc/BatteryControlLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/iokit/IOPowerSources.h"

namespace helper {

namespace {

using Style = QVKit::__QVLogStyle;
using BatteryControlLog::write;

constexpr std::int64_t chargeAllowedCap = 100;
constexpr std::int64_t chargeStoppedCap = 15;
// Written to "CH0B" and "CH0C" alike; the two keys are set as a pair everywhere here.
constexpr std::int64_t inhibitOff = 0;
constexpr std::int64_t inhibitOn = 2;
const std::vector<std::uint8_t> chargeSwitchOn{0, 0, 0, 0};
const std::vector<std::uint8_t> chargeSwitchOff{1, 0, 0, 0};
// Values of "bfF0": 0 while the limits are being rewritten, 2 to put them in force.
constexpr std::int64_t limitControlOff = 0;
constexpr std::int64_t limitControlOn = 2;
constexpr std::int64_t lowestLimit = 10;
constexpr std::int64_t highestLimit = 100;
// Two different fallbacks: 80 when the SMC gives no usable level either, 100 when the system
// describes a power source but leaves out its capacity.
constexpr std::int64_t levelWhenUnknown = 80;
constexpr std::int64_t levelWithoutReading = 100;
constexpr const char* inflowAssertionName = "Discharge to charge limit";
// From this version on the limit keys are taken for granted; from limitKeysSystem on they count
// only when "bfF0" can be read.
const platform::OperatingSystemVersion managedLimitSystem{27, 0, 0};
const platform::OperatingSystemVersion limitKeysSystem{14, 0, 0};

bool isAtLeast(const platform::OperatingSystemVersion& version) {
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion(version);
}

// As the system prints a floating-point number: the shortest text that reads back, ".0" on whole ones.
std::string floatingText(double value) {
  // The shortest form of a double takes far fewer than 64 characters, so the conversion cannot run
  // out of room.
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  // 80 comes out as "80" and becomes "80.0"; "80.5" and "1e+20" stay as they are, and so do
  // infinity and NaN.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string limitText(std::int64_t limit) { return "macOS 27 版本 通过 SMC 控制电池 充电上限 " + std::to_string(limit); }

// The four bytes of "bfD0" hold the limit first; read as one big-endian number they come reversed.
std::optional<std::uint32_t> limitInReading(double reading) {
  // A limit of 80 is stored as 50 00 00 00, reads as 1342177280 and swaps back to 80. Should a
  // later byte be nonzero, the result exceeds 255 and so equals no limit.
  auto word = platform::checkedCast<std::uint32_t>(reading);
  if (!word) return std::nullopt;
  return __builtin_bswap32(*word);
}

// Looks at the first power source only. None sends the caller to the SMC; a description that
// merely lacks a key does not, and gets level 100 or "not charging" instead.
std::optional<BatteryLevelAndCharging> fromPowerSources() {
  auto info = platform::IOPSCopyPowerSourcesInfo();
  if (!info) return std::nullopt;
  auto list = platform::IOPSCopyPowerSourcesList(*info);
  if (!list || !list->array() || list->array()->empty()) return std::nullopt;
  auto description = platform::IOPSGetPowerSourceDescription(*info, list->array()->front());
  if (!description || !description->dict()) return std::nullopt;
  const auto& values = *description->dict();
  return BatteryLevelAndCharging{QVKit::int_(values, platform::kIOPSCurrentCapacityKey).value_or(levelWithoutReading),
                                 QVKit::bool_(values, platform::kIOPSIsChargingKey).value_or(false)};
}

}  // namespace

std::uint8_t valueOf(MagsafeLedCode code) {
  switch (code) {
    case MagsafeLedCode::code1: return 1;
    case MagsafeLedCode::code3: return 3;
    case MagsafeLedCode::code4: return 4;
    case MagsafeLedCode::code6: return 6;
    case MagsafeLedCode::code7: return 7;
    case MagsafeLedCode::code25: return 25;
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return 3;
}

// As the object is never destroyed, the destructor's restore does not run for it at exit:
// closeSMC() must be called to give charging back.
BatteryControl& BatteryControl::shared() {
  static BatteryControl* const control = new BatteryControl(SMC::shared());
  return *control;
}

BatteryControl::BatteryControl(SMC& smc) : smc_(smc) {}

BatteryControl::~BatteryControl() {
  std::lock_guard lock(openMutex_);
  if (isOpen_) restoreCharging();
}

std::optional<platform::IOPMAssertionID> BatteryControl::inflowAssertionID() const {
  std::lock_guard lock(assertionMutex_);
  return inflowAssertionID_;
}

// Does nothing when already open. After a failed open isOpen_ stays false, so the next call opens
// again and repeats the smart-charging request.
bool BatteryControl::openSMC() {
  std::lock_guard lock(openMutex_);
  if (!isOpen_) {
    isOpen_ = smc_.open();
    // Whatever the open gave: the system's own optimisation must not fight the control.
    call<bool>("disableSmartCharging:");
  }
  return isOpen_;
}

bool BatteryControl::closeSMC() {
  std::lock_guard lock(openMutex_);
  if (!isOpen_) return true;
  if (!restoreCharging()) return false;
  isOpen_ = false;
  return true;
}

// "CH0C" is put back too: disableCharging(to:) sets it, and left set it would keep the battery from
// charging after the control has let go. The "bf" limits and the managed limit stay as they are.
// Every step runs whatever the others gave. A write that did not take would leave the battery held
// for good, so the restore counts only once every key reads back as written.
bool BatteryControl::restoreCharging() {
  // In this and the next steps the restoring call stands left of "&& restored"; the other way
  // round, one failure would short-circuit the writes after it.
  bool restored = restoreByte(BatteryKey::bclm, chargeAllowedCap);
  restored = restoreByte(BatteryKey::charge1, inhibitOff) && restored;
  restored = restoreByte(BatteryKey::charge2, inhibitOff) && restored;
  restored = restoreKey(BatteryKey::charge, chargeSwitchOn, smc_.setBattery(BatteryKey::charge, chargeSwitchOn)) &&
             restored;
  // This takes and drops assertionMutex_ before inflowAssertionID() locks it again; the mutex is
  // not recursive, so the two must not nest. A release that failed leaves the ID set, which makes
  // the restore count as failed.
  dischargingIntel(false);
  restored = restored && !inflowAssertionID();
  // Closed only after full success, because another attempt needs the SMC open to write and read
  // back.
  if (restored) smc_.close();
  return restored;
}

bool BatteryControl::restoreByte(BatteryKey key, std::int64_t value) {
  return restoreKey(key, {static_cast<std::uint8_t>(value)}, smc_.setBattery(key, value));
}

// A key this SMC does not have needs no restoring; one it has must read back as written. An empty
// key list is a key count the SMC did not give, which says nothing about the key.
bool BatteryControl::restoreKey(BatteryKey key, const std::vector<std::uint8_t>& bytes, bool written) {
  if (written) return smc_.batteryKeyHolds(key, bytes);
  auto keys = smc_.getAllKeys();
  if (!keys || keys->empty()) return false;
  const std::string name(rawValue(key));
  return std::find(keys->begin(), keys->end(), name) == keys->end();
}

// The level does not stop the charging here; it goes to the log and to set27Limit(). Only the last
// write, to "CHTE", decides the result.
bool BatteryControl::charging(std::int64_t level) {
  write(Style::Default, "charging(to:)", __LINE__, "charging -> to level: " + std::to_string(level));
  // Comes first because a held assertion keeps the adapter's power out, whatever the charge keys
  // say.
  discharging(false, std::nullopt);
  // Nobody waits for this one; the PowerUI lock keeps it apart from the other PowerUI calls.
  platform::DispatchQueue::global()->async([powerUI = powerUI_] { powerUI->call<bool>("disableSmartCharging:"); });
  smc_.setBattery(BatteryKey::bclm, chargeAllowedCap);
  set27Limit(level);
  smc_.setBattery(BatteryKey::charge1, inhibitOff);
  smc_.setBattery(BatteryKey::charge2, inhibitOff);
  return smc_.setBattery(BatteryKey::charge, chargeSwitchOn);
}

// Leaves the inflow assertion alone, so a discharge in progress goes on while charging is
// inhibited.
bool BatteryControl::disableCharging(std::int64_t level) {
  write(Style::flag, "disableCharging(to:)", __LINE__, "disableCharging -> to level: " + std::to_string(level));
  smc_.setBattery(BatteryKey::bclm, chargeStoppedCap);
  set27Limit(level);
  smc_.setBattery(BatteryKey::charge1, inhibitOn);
  smc_.setBattery(BatteryKey::charge2, inhibitOn);
  return smc_.setBattery(BatteryKey::charge, chargeSwitchOff);
}

void BatteryControl::set27Limit(std::int64_t level) {
  // On macOS 27 or later the "||" skips the probe of "bfF0"; below 14 the "&&" skips it as well.
  bool hasLimitKeys = isAtLeast(managedLimitSystem) ||
                      (isAtLeast(limitKeysSystem) && smc_.getValue(std::string(rawValue(BatteryKey::chargeEnable))));
  if (!hasLimitKeys) return;
  constexpr const char* function = "set27Limit(level:)";
  write(Style::flag, function, __LINE__, "set27Limit -> level: " + std::to_string(level));
  // Level 5 becomes 10 and 120 becomes 100. The clamp also makes the cast to one byte lossless and
  // keeps limit - 1 at 9 or more.
  auto limit = static_cast<std::uint8_t>(std::clamp(level, lowestLimit, highestLimit));
  auto reading = smc_.getValue(std::string(rawValue(BatteryKey::chargeLimitMax)));
  // The upper limit already holds the value, so only the control switch is set again and the
  // limits are not rewritten. An unreadable key falls through to the full write.
  if (reading && limitInReading(*reading) == limit) {
    smc_.setBattery(BatteryKey::chargeEnable, limitControlOn);
    write(Style::warning, function, __LINE__,
          "macOS 27 版本 通过 SMC 控制电池 充电上限 " + floatingText(*reading) + " -> " + std::to_string(limit) +
              ", 2次值相同，直接返回");
    return;
  }
  if (writeLimitBand(limit)) {
    write(Style::success, function, __LINE__, limitText(limit) + "，成功");
    return;
  }
  write(Style::failure, function, __LINE__, limitText(limit) + "，失败");
  write(Style::Default, function, __LINE__, "macOS 27 开始采用系统控制方案");
  // Gets the clamped limit, not the caller's level, so it lies within the 1...100 accepted there.
  applyPreferencesChargeLimit(limit);
}

// Stops at the first write that fails.
bool BatteryControl::writeLimitBand(std::uint8_t limit) {
  // The switch goes off before the limits change and on again once both are written. For limit 80
  // the upper key gets 80 and the lower 79. A false result makes set27Limit() turn to the managed
  // limit.
  return smc_.setBattery(BatteryKey::chargeEnable, limitControlOff) &&
         smc_.setBattery(BatteryKey::chargeLimitMax, std::vector<std::uint8_t>{limit, 0, 0, 0}) &&
         smc_.setBattery(BatteryKey::chargeLimitMin, std::vector<std::uint8_t>{static_cast<std::uint8_t>(limit - 1), 0, 0, 0}) &&
         smc_.setBattery(BatteryKey::chargeEnable, limitControlOn);
}

// A missing level is logged as 0.
void BatteryControl::discharging(bool enable, std::optional<std::int64_t> level) {
  write(Style::flag, "discharging(enable:to:)", __LINE__,
        std::string("discharging -> enable: ") + (enable ? "true" : "false") +
            ", to level: " + std::to_string(level.value_or(0)));
  dischargingIntel(enable);
}

void BatteryControl::dischargingIntel(bool enable) {
  write(Style::flag, "dischargingIntel(enable:)", __LINE__, std::string("Intel 放电功能 ") + (enable ? "开启" : "关闭"));
  // Held from the check to the stored ID; otherwise two threads could both find no assertion and
  // each create one.
  std::lock_guard lock(assertionMutex_);
  if (enable && !inflowAssertionID_) {
    // Filled in a local variable so that a failed creation leaves inflowAssertionID_ empty and the
    // next enable tries again.
    platform::IOPMAssertionID made = platform::kIOPMNullAssertionID;
    if (platform::IOPMAssertionCreateWithName(platform::kIOPMAssertionTypeDisableInflow, platform::kIOPMAssertionLevelOn,
                                              inflowAssertionName, &made) == platform::kIOReturnSuccess) {
      inflowAssertionID_ = made;
    }
  } else if (!enable && inflowAssertionID_) {
    // The ID is kept when the release fails, so that a later call can release the same assertion.
    if (platform::IOPMAssertionRelease(*inflowAssertionID_) == platform::kIOReturnSuccess) inflowAssertionID_.reset();
  }
}

BatteryLevelAndCharging BatteryControl::getBatteryLevelAndIsCharging() {
  if (auto fromSystem = fromPowerSources()) return *fromSystem;
  write(Style::Default, "getBatteryLevelAndIsCharging()", __LINE__, "从系统获取电量 和 充电状态 失败，开始从SMC获取");
  auto level = smc_.getValue(std::string(rawValue(BatteryKey::level)));
  // A level that is missing, zero, negative or not convertible gives none, and the caller then
  // sees 80.
  std::optional<std::int64_t> percent = level && *level > 0 ? platform::checkedCast<std::int64_t>(*level) : std::nullopt;
  auto charging = smc_.getValue(std::string(rawValue(BatteryKey::isCharging)));
  // "CHNC" is 0 while charging; a missing reading counts as not charging.
  return BatteryLevelAndCharging{percent.value_or(levelWhenUnknown), charging && *charging == 0};
}

// The outcome goes to the log only; the caller is not told of a failed write.
void BatteryControl::setLED(MagsafeLedCode code) {
  std::uint8_t value = valueOf(code);
  bool ok = smc_.setBattery(BatteryKey::magsafeLed, value);
  write(ok ? Style::success : Style::failure, "setLED(_:)", __LINE__,
        "设置 magesafe led 值 ：" + std::to_string(value) + (ok ? " success" : " failure"));
}

}  // namespace helper
