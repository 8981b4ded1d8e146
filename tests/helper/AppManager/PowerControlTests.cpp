/*
 * Runs AppManager::powerControl one pass at a time against a simulated older machine and checks
 * the log lines, the SMC writes and the state each pass leaves. The fixture sets the inputs
 * (settings file, battery reading, temperature), passAndSettle runs the pass and moves the clock
 * over its delayed action, and lines(), writes() and temperatures() give what came of it. These
 * records build up, so a test calls forget() after its set-up and before the pass it judges. One
 * large table walks the decision branches; smaller tests cover the status lines, the conversion of
 * the temperature, the held level and the ends of the integer range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "helper/AppManager/AppManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/iokit/IOPowerSources.h"
#include "tests/helper/AppManager/AppManagerTesting.h"

namespace helper::testing {
namespace {

using platform::Value;

// Spelled as writes() reports them, key then value. A case compares the full list in sequence, so
// a write that is added, missing or moved fails it.
const std::vector<std::string> stopCharging{"BCLM 15", "CH0B 2", "CH0C 2", "CHTE 1,0,0,0"};
const std::vector<std::string> allowCharging{"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"};
const std::vector<std::string> led{"ACLC 3"};

// Keeps the parts in the order given, because the result is compared in sequence: {allowCharging,
// led} gives five lines, with the ACLC write last.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Whether `expected` appear in `actual` in this order (other lines may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  auto next = actual.begin();
  for (const auto& line : expected) {
    next = std::find(next, actual.end(), line);
    if (next == actual.end()) {
      std::string all;
      for (const auto& seen : actual) all += "\n  " + seen;
      return ::testing::AssertionFailure() << "missing (in order): " << line << "\nlines:" << all;
    }
    // Continues behind the match, so a line expected twice has to occur twice, and one seen
    // earlier cannot satisfy a later expectation. An empty `expected` succeeds at once.
    ++next;
  }
  return ::testing::AssertionSuccess();
}

// A pass on an older machine, with the level and charging state the power sources report set by each
// case, so that every branch can be reached directly.
class PowerControlTest : public AppManagerTest {
 protected:
  PowerControlTest() {
    MachineOptions options;
    options.profile = MachineProfile::older;
    attach(options);
  }

  // Replaces the whole battery reading with a single source that holds just the level and the
  // charging flag. The temperature does not come from that source but from the machine, so it is
  // pinned separately.
  void read(std::int64_t level, bool charging, double temperature) {
    sources_.reset();
    sources_.emplace(Value::Array{Value(Value::Dict{{platform::kIOPSCurrentCapacityKey, Value(level)},
                                                    {platform::kIOPSIsChargingKey, Value(charging)}})});
    machine_->pinTemperature(temperature);
  }

  // One pass, then the half second in which its delayed action runs.
  void passAndSettle() {
    manager_->powerControl();
    // Without this step the writes and lines of the delayed action would be missing from what a
    // test compares.
    advance(AppManager::actionDelay);
  }

  void sleepAnnounced() {
    // The observers have to be registered before the post: a notification is delivered to those
    // observing at that moment and is not kept for later ones.
    manager_->addObservers();
    platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceWillSleepNotification);
  }

  // Goes by the recorded selector, so it tells that the managed limit was queried, not what the
  // answer was.
  bool askedForTheManagedLimit() const {
    auto calls = powerUI_.control().calls();
    return std::any_of(calls.begin(), calls.end(),
                       [](const auto& call) { return call.selector == "isMCLCurrentlyEnabled:"; });
  }

  // Reaches the latch through a real pass instead of setting a flag. 36 is above the default
  // threshold of 35, and the battery has to be idle, since heat while charging stops the charging
  // without latching.
  void latchHeatProtection(const Settings& settings) {
    writeSettings(settings);
    read(60, false, 36);
    passAndSettle();
    // ASSERT leaves only this helper, so a failed latch is reported but the calling case still
    // goes on to its own pass.
    ASSERT_TRUE(manager_->hotProtectting());
  }

 private:
  // Held here so that a reading stays in force until the next read() or the end of the test; the
  // old one is ended before the new one is installed.
  std::optional<platform::ScopedPowerSources> sources_;
};

// One row of the branch table. The defaults describe an idle battery at 60 and 31 degrees with
// default settings, whose limits are 40 and 80, so a row names only what departs from that.
// Designated initialisers must follow the order of declaration, which also fixes the order of
// fields in the rows.
struct PassCase {
  std::string what = {};
  std::optional<Settings> settings = Settings{};  // none: no settings file
  std::int64_t level = 60;
  bool charging = false;
  double temperature = 31;
  std::function<void()> before = {};     // the state the pass meets
  std::vector<std::string> lines = {};   // the decisive ones, in order
  // Compared exactly, so leaving this empty demands that the pass writes nothing, whereas an empty
  // `lines` would demand nothing.
  std::vector<std::string> writes = {};  // all of them, in order
  bool dischargingAfter = false;
  std::function<void()> after = {};  // further checks
};

TEST_F(PowerControlTest, EveryBranchOfThePass) {
  // The threshold stays at its default of 35 and the release margin is 2: 36 > 35 starts the
  // protection, 34 >= 33 keeps it latched, and 32 < 33 releases it and lets the limit logic run.
  Settings hot;
  hot.hotProtect = true;
  Settings keep;
  keep.exceedLimitActionType = ExceedLimitActionType::keep;
  Settings keepControlling;
  keepControlling.sleepChargeStrategy = SystemSleepChargeStrategy::keepControlling;
  Settings off;
  off.state = false;
  // At a limit of 100, a battery that is charging at exactly the limit goes on charging and only
  // the ACLC write is made; at a limit of 80 the same equality stops the charging.
  Settings full;
  full.maxLimitLevel = 100;
  // Switches discharging on directly through the control, without a pass. The writes this causes
  // are dropped by forget() before the judged pass.
  auto discharge = [this] { control_.discharging(true, std::nullopt); };
  // Writes the hot settings itself. The loop writes the row's own settings afterwards, which is
  // how a row can latch first and then meet the pass with heat protection off.
  auto latched = [this, hot] { latchHeatProtection(hot); };

  const PassCase cases[] = {
      {.what = "the main application is not running and the SMC was never opened",
       .before = [this] { mainApplicationRunning_ = false; },
       .lines = {"主app已退出，关闭SMC"},
       .after = [this] { EXPECT_TRUE(smcUntouched()); }},
      {.what = "the main application has quit while the control holds the SMC and discharges",
       .before =
           [this, discharge] {
             // Started but not settled, so its delayed action is still due when the application
             // quits. The expected writes are nevertheless those of the restore alone, without the
             // ACLC write of a normal charging pass.
             manager_->powerControl();
             discharge();
             mainApplicationRunning_ = false;
           },
       .lines = {"主app已退出，关闭SMC"},
       .writes = allowCharging},
      {.what = "no settings file yet",
       .settings = std::nullopt,
       .lines = {"读取配置信息失败"},
       .after =
           [this] {
             EXPECT_TRUE(smcUntouched());
             EXPECT_TRUE(std::filesystem::is_regular_file(root_.host(settingsFile))) << "created empty";
           }},
      {.what = "the master switch is off",
       .settings = off,
       .lines = {"控制开关未打开，关闭SMC"},
       .after = [this] { EXPECT_TRUE(smcUntouched()); }},
      {.what = "the SMC cannot be opened",
       .before = [this] { machine_->failOpen(platform::kIOReturnNotPermitted); },
       .lines = {"SMC 打开失败"},
       .after =
           [this] {
             // A pass that cannot open the SMC ends before it reports a temperature, although the
             // request about smart charging has been made by then.
             EXPECT_TRUE(temperatures().empty());
             auto calls = powerUI_.control().calls();
             ASSERT_FALSE(calls.empty());
             EXPECT_EQ(calls.front().selector, "disableSmartCharging:") << "asked again on every failed opening";
           }},
      {.what = "before sleep while charging",
       .charging = true,
       .before = [this] { sleepAnnounced(); },
       .lines = {"电脑将要休眠，停止充电，停止放电", "当前正在充电，开始停止"},
       .writes = stopCharging},
      {.what = "before sleep while discharging",
       .before =
           [this, discharge] {
             sleepAnnounced();
             discharge();
           },
       .lines = {"电脑将要休眠，停止充电，停止放电", "当前正在放电，开始停止"}},
      {.what = "before sleep while idle",
       .before = [this] { sleepAnnounced(); },
       .lines = {"电脑将要休眠，停止充电，停止放电", "当前未充电，也未放电"}},
      {.what = "before sleep, set to keep controlling",
       .settings = keepControlling,
       .before = [this] { sleepAnnounced(); },
       .lines = {"当前未充电，开始充电"},
       .writes = joined({allowCharging, led})},
      {.what = "heat above the threshold while idle latches",
       .settings = hot,
       .temperature = 36,
       .lines = {"当前温度: 36 > 热保护温度: 35, 开始热保护，当前未充电，也未放电"},
       .after = [this] { EXPECT_TRUE(manager_->hotProtectting()); }},
      {.what = "latched and still within the margin",
       .settings = hot,
       .temperature = 34,
       .before = latched,
       .lines = {"热保护中...\U0001F448\n当前温度: 34 >= 热保护温度: 35 - 2\U0001F448"},
       .after = [this] { EXPECT_TRUE(manager_->hotProtectting()); }},
      {.what = "latched and cooled below the margin: the limit logic runs",
       .settings = hot,
       .temperature = 32,
       .before = latched,
       .lines = {"当前未充电，开始充电"},
       .writes = joined({allowCharging, led}),
       .after = [this] { EXPECT_FALSE(manager_->hotProtectting()); }},
      {.what = "latched, heat protection switched off",
       .temperature = 34,
       .before = latched,
       .lines = {"当前未充电，开始充电"},
       .writes = joined({allowCharging, led}),
       .after = [this] { EXPECT_FALSE(manager_->hotProtectting()); }},
      {.what = "heat while charging stops charging without latching",
       .settings = hot,
       .charging = true,
       .temperature = 36,
       .lines = {"当前温度: 36 > 热保护温度: 35, 开始热保护，当前正在充电，开始停止"},
       .writes = stopCharging,
       .after = [this] { EXPECT_FALSE(manager_->hotProtectting()); }},
      {.what = "heat while discharging stops discharging",
       .settings = hot,
       .temperature = 36,
       .before = discharge,
       .lines = {"当前温度: 36 > 热保护温度: 35, 开始热保护，当前正在放电，开始停止"}},
      {.what = "above the limit, discharge, charging",
       .level = 85,
       .charging = true,
       .lines = {"大于最大设定值，需停止充电", "开始停止充电", "设置了放电到限定电量 开始放电"},
       .writes = stopCharging,
       .dischargingAfter = true},
      {.what = "above the limit, discharge, already discharging",
       .level = 85,
       .before = discharge,
       .lines = {"大于最大设定值，需停止充电", "当前已停止充电", "设置了放电到限定电量 正在放电"},
       .dischargingAfter = true},
      {.what = "above the limit, keep, discharging",
       .settings = keep,
       .level = 85,
       .before = discharge,
       .lines = {"大于最大设定值，需停止充电", "设置了 保持不变，开始停止放电"},
       .writes = led},
      {.what = "above the limit, keep, not discharging",
       .settings = keep,
       .level = 85,
       .lines = {"大于最大设定值，需停止充电", "设置了 保持不变，电池已停止放电"},
       .writes = led},
      {.what = "at a limit of 100 while charging: trickle charging goes on",
       .settings = full,
       .level = 100,
       .charging = true,
       .lines = {"当前电量 与 最大设定值 相等，不充电不放电", "涓流充电..."},
       .writes = led},
      {.what = "at the limit while charging and discharging",
       .level = 80,
       .charging = true,
       .before = discharge,
       .lines = {"当前电量 与 最大设定值 相等，不充电不放电"},
       .writes = joined({stopCharging, led})},
      {.what = "below the limit while discharging",
       .before = discharge,
       .lines = {"正在放电，开始停止", "当前未充电，开始充电"},
       .writes = joined({allowCharging, led})},
      {.what = "below the limit while charging, before macOS 27",
       .charging = true,
       .lines = {"正在充电中..."},
       .writes = led,
       .after = [this] { EXPECT_FALSE(askedForTheManagedLimit()) << "no managed limit"; }},
      {.what = "below the limit while charging, macOS 27",
       .charging = true,
       .before = [this] { useSystemVersion("27.0"); },
       .lines = {"正在充电中..."},
       .writes = led,
       .after = [this] { EXPECT_TRUE(askedForTheManagedLimit()) << "the managed limit is set on every such pass"; }},
  };
  for (const PassCase& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    // The rows share one fixture, so each begins with a restarted loop, a newly attached machine
    // and a running main application. Otherwise a latch, an announced sleep, a discharge or a
    // failing open would carry over into the next row.
    restartLoop();
    mainApplicationRunning_ = true;
    useSystemVersion("26.0");
    MachineOptions options;
    options.profile = MachineProfile::older;
    reattach(options);
    // Sound settings and a neutral reading have to be in place before `before`, because some rows
    // run a pass of their own there.
    writeSettings(Settings{});
    read(60, false, 31);
    if (testCase.before) testCase.before();
    if (testCase.settings)
      writeSettings(*testCase.settings);
    else
      std::filesystem::remove(root_.host(settingsFile));
    // Set again after `before`, which may have left its own reading behind: latching pins 36
    // degrees.
    read(testCase.level, testCase.charging, testCase.temperature);
    // Last step before the judged pass, so that what the set-up logged and wrote does not count.
    forget();

    passAndSettle();
    EXPECT_TRUE(inOrder(lines(), testCase.lines));
    EXPECT_EQ(writes(), testCase.writes);
    EXPECT_EQ(discharging(), testCase.dischargingAfter);
    if (testCase.after) testCase.after();
  }
}

TEST_F(PowerControlTest, ThePassSaysWhatItSeesAndReportsTheTemperature) {
  writeSettings(Settings{});
  read(60, false, 31.9);
  passAndSettle();
  auto seen = lines();
  // resize would fill a shorter list up with empty strings, so the length is checked first. The
  // cut keeps the three status lines and leaves the decision lines to the branch table.
  ASSERT_GE(seen.size(), 3u);
  seen.resize(3);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "充电状态：暂未充电\U0001F448\n放电状态: 暂未放电\U0001F448",
                      "当前电量⚡️: 60,  充电限制: 40 -> 80, 超过限制后：放电, 最终要停在: 80",
                      "当前电池温度: 31, 热保护开关: false, 热保护温度: 35"}));
  EXPECT_EQ(temperatures(), std::vector<std::int64_t>{31}) << "whole degrees, truncated";
}

// An SMC whose "TB0T" reads as the test says; every other key as the machine has it.
class TemperatureSMC : public SMC {
 public:
  std::optional<double> reading;
  std::optional<double> getValue(const std::string& key) override {
    return key == "TB0T" ? reading : SMC::getValue(key);
  }
};

TEST_F(PowerControlTest, TheTemperatureIsWholeDegreesAndThirtyWithoutAUsableReading) {
  Settings hot;
  hot.hotProtect = true;
  // Below the fallback of 30, so each reading crosses it and the heat line proves that the
  // decision uses the reported degrees: 36.7 gives 36 > 29, and no reading gives 30 > 29.
  hot.hotProtectTemperature = 29;
  writeSettings(hot);
  read(60, false, 31);
  TemperatureSMC sensor;
  struct Reading {
    std::optional<double> celsius;
    std::int64_t degrees;
  };
  // Besides a missing reading, values that are zero, negative, not finite or beyond the integer
  // range count as unusable. Casting NaN, infinity or 1e300 to an integer is undefined in C++, so
  // they have to be sorted out before the conversion.
  const Reading readings[] = {
      {36.7, 36},
      {std::nullopt, 30},
      {-5.0, 30},
      {0.0, 30},
      {std::numeric_limits<double>::quiet_NaN(), 30},
      {std::numeric_limits<double>::infinity(), 30},
      {1e300, 30},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.celsius ? std::to_string(*reading.celsius) : "none");
    sensor.reading = reading.celsius;
    // A fresh loop for each reading: after the first one the protection would be latched, and 30
    // >= 29 - 2 would log that it continues instead of the expected line that it starts.
    restartLoop(sensor);
    forget();
    passAndSettle();
    EXPECT_EQ(temperatures(), std::vector<std::int64_t>{reading.degrees});
    EXPECT_TRUE(inOrder(lines(), {"当前温度: " + std::to_string(reading.degrees) +
                                  " > 热保护温度: 29, 开始热保护，当前未充电，也未放电"}));
  }
}

TEST_F(PowerControlTest, KeepHoldsTheLevelReachedWithinTheTolerance) {
  Settings keep;
  keep.exceedLimitActionType = ExceedLimitActionType::keep;
  writeSettings(keep);
  struct Step {
    std::int64_t level;
    std::int64_t held;
  };
  // The order matters, as each step starts from the level held by the one before. 82 is one away
  // from 81 and leaves it held, 83 is two away and replaces it, and 82 is then one away from 83.
  for (Step step : {Step{81, 81}, Step{82, 81}, Step{83, 83}, Step{82, 83}}) {
    SCOPED_TRACE(step.level);
    read(step.level, false, 31);
    forget();
    passAndSettle();
    EXPECT_EQ(manager_->batteryKeepLevel(), step.held);
    EXPECT_TRUE(
        inOrder(lines(), {"当前电量⚡️: " + std::to_string(step.level) +
                          ",  充电限制: 40 -> 80, 超过限制后：保持不变, 最终要停在: " + std::to_string(step.held)}));
  }
  // 83 is still held from the last step, so this pass has something to clear.
  read(80, false, 31);
  passAndSettle();
  EXPECT_EQ(manager_->batteryKeepLevel(), std::nullopt) << "at the limit nothing is held";
}

// Settings and readings at the ends of the integer range: every pass completes with defined results.
TEST_F(PowerControlTest, ExtremeSettingsAndReadingsStayDefined) {
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
  constexpr auto highest = std::numeric_limits<std::int64_t>::max();
  struct Extreme {
    std::int64_t threshold;
    std::int64_t limit;
    std::int64_t firstLevel;
    std::int64_t secondLevel;
  };
  // Signed overflow is undefined in C++, and these rows sit where plain arithmetic would meet it:
  // the lowest threshold less the margin of 2, the highest level plus one, or the difference
  // between levels at opposite ends.
  const Extreme extremes[] = {
      {lowest, highest, highest, lowest},
      {highest, lowest, lowest, highest},
      {lowest, lowest, lowest, lowest + 1},
      {highest, highest, highest - 1, highest},
  };
  for (const Extreme& extreme : extremes) {
    SCOPED_TRACE(std::to_string(extreme.threshold) + " " + std::to_string(extreme.limit));
    Settings settings;
    settings.hotProtect = true;
    settings.hotProtectTemperature = extreme.threshold;
    settings.maxLimitLevel = extreme.limit;
    settings.minLimitLevel = extreme.limit;
    settings.exceedLimitActionType = ExceedLimitActionType::keep;
    writeSettings(settings);
    // No restart between the two passes, so the second meets the state of the first. With the
    // lowest threshold, 31 degrees latches in the first pass and the second has to weigh the
    // margin.
    for (std::int64_t level : {extreme.firstLevel, extreme.secondLevel}) {
      read(level, false, 31);
      forget();
      passAndSettle();
      // Asserts only that the pass gets as far as its status line with the threshold intact; what
      // it decides afterwards is left open.
      EXPECT_TRUE(
          inOrder(lines(), {"当前电池温度: 31, 热保护开关: true, 热保护温度: " + std::to_string(extreme.threshold)}));
    }
  }
}

}  // namespace
}  // namespace helper::testing
