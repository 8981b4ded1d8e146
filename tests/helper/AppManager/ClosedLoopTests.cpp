// The loop against the simulated machine over simulated hours, as the daemon runs it after a start
// request: observers, one pass, the 5-second timer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "helper/AppManager/AppManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/helper/AppManager/AppManagerTesting.h"

namespace helper::testing {
namespace {

// What a pass writes to the charger changes the machine's level over the simulated minutes, and
// later passes read that level. Judging by the machine rather than by the log shows whether the
// control settles.
class ClosedLoopTest : public AppManagerTest {
 protected:
  void SetUp() override {
    AppManagerTest::SetUp();
    QVKit::QV_LOG_RELEASE = false;  // hours of passes: only the machine's state is looked at
  }

  // No simulated time passes here, so an above-limit action decided by the first pass is still
  // half a second away on return. A test that starts twice calls restartLoop() before each start.
  void start(double level, const Settings& settings) {
    MachineOptions options;
    options.level = level;
    options.temperature = 31;
    reattach(options);
    writeSettings(settings);
    manager_->addObservers();
    manager_->powerControl();
    manager_->addTimer();
  }

  struct Sample {
    double minute;
    double level;
    bool charging;
    bool discharging;
  };

  // Runs the loop for `minutes`, looking at the machine after every simulated minute.
  std::vector<Sample> run(double minutes) {
    std::vector<Sample> samples;
    for (double minute = 1; minute <= minutes; ++minute) {
      // One minute spans 12 timer intervals. Minutes count from 1 in each call of run(), so the
      // sample for minute m sits at index m - 1.
      advance(60);
      samples.push_back({minute, machine_->level(), machine_->isCharging(), discharging()});
      EXPECT_LE(inflowAssertions(), 1u);
    }
    return samples;
  }

  static double highest(const std::vector<Sample>& samples) {
    double top = 0;
    for (const auto& sample : samples) top = std::max(top, sample.level);
    return top;
  }
  // No value means that the condition was never met, which is why tests put EXPECT_FALSE around
  // the result to say that something did not happen.
  static std::optional<double> firstMinute(const std::vector<Sample>& samples,
                                           const std::function<bool(const Sample&)>& condition) {
    auto found = std::find_if(samples.begin(), samples.end(), condition);
    if (found == samples.end()) return std::nullopt;
    return found->minute;
  }
  // Every sample from `minute` on lies within the hold tolerance of `level`.
  static void heldNear(const std::vector<Sample>& samples, double minute, double level) {
    for (const auto& sample : samples) {
      if (sample.minute < minute) continue;
      EXPECT_NEAR(sample.level, level, double(AppManager::holdTolerance)) << "at minute " << sample.minute;
    }
  }
};

TEST_F(ClosedLoopTest, ChargingFromSixtyStopsAtTheLimitAndHoldsThere) {
  start(60, Settings{});
  auto samples = run(180);
  auto reached = firstMinute(samples, [](const Sample& sample) { return sample.level >= 79.5; });
  ASSERT_TRUE(reached);
  // From 60 to 80 at about one percent a minute takes some 20 minutes; 30 leaves room.
  EXPECT_LT(*reached, 30.0) << "about one percent a minute below 80";
  heldNear(samples, *reached, 80);
  EXPECT_LE(highest(samples), 80.0 + AppManager::holdTolerance);
  EXPECT_FALSE(firstMinute(samples, [](const Sample& sample) { return sample.discharging; }));
}

TEST_F(ClosedLoopTest, DischargingFromNinetyFiveFallsToTheLimitAndLetsGo) {
  start(95, Settings{});
  advance(AppManager::actionDelay);
  EXPECT_TRUE(discharging()) << "the assertion is taken half a second after the first pass";
  EXPECT_EQ(inflowAssertions(), 1u);

  auto samples = run(180);
  auto released = firstMinute(samples, [](const Sample& sample) { return !sample.discharging; });
  ASSERT_TRUE(released);
  // Minute 30, say, is samples[29]. Falling 15 percent at about half a percent a minute takes
  // around 30 minutes, well above the bound of 20 below.
  EXPECT_NEAR(samples[static_cast<std::size_t>(*released) - 1].level, 80, 1.0);
  EXPECT_GT(*released, 20.0) << "about half a percent a minute";
  heldNear(samples, *released, 80);
  EXPECT_FALSE(firstMinute(samples, [&](const Sample& sample) {
    return sample.minute > *released && sample.discharging;
  })) << "released for good once at the limit";
  EXPECT_EQ(inflowAssertions(), 0u);
}

TEST_F(ClosedLoopTest, KeepHoldsTheLevelAboveTheLimit) {
  Settings keep;
  keep.exceedLimitActionType = ExceedLimitActionType::keep;
  start(95, keep);
  auto samples = run(120);
  // The level to hold is the 95 at which the control started, not the limit of 80.
  heldNear(samples, 1, 95);
  EXPECT_FALSE(firstMinute(samples, [](const Sample& sample) { return sample.charging || sample.discharging; }));
  EXPECT_EQ(manager_->batteryKeepLevel(), 95);
}

TEST_F(ClosedLoopTest, HeatProtectionStopsChargingAtTheThresholdAndResumesBelowIt) {
  Settings hot;
  hot.hotProtect = true;
  // Starting at 40 keeps the limit out of it: even 23 minutes of charging at one percent a minute
  // would end near 63, below 80, so a stop has to come from the heat.
  start(40, hot);
  EXPECT_TRUE(run(2).back().charging);

  machine_->pinTemperature(36);
  auto hotMinutes = run(10);
  EXPECT_FALSE(hotMinutes.front().charging) << "stopped by the next pass";
  EXPECT_FALSE(firstMinute(hotMinutes, [](const Sample& sample) { return sample.charging; }));
  EXPECT_TRUE(manager_->hotProtectting());

  machine_->pinTemperature(34);
  EXPECT_FALSE(firstMinute(run(10), [](const Sample& sample) { return sample.charging; }))
      << "not within the two degrees below the threshold";

  // 32 lies below the two-degree band in which 34 still kept charging off. The band keeps charging
  // from switching on and off around the threshold.
  machine_->pinTemperature(32);
  EXPECT_TRUE(run(1).back().charging);
  EXPECT_FALSE(manager_->hotProtectting());
}

TEST_F(ClosedLoopTest, BeforeSleepChargingAndDischargingBothStop) {
  struct Start {
    double level;
    bool charging;
    bool discharging;
  };
  for (Start before : {Start{60, true, false}, Start{95, false, true}}) {
    SCOPED_TRACE(before.level);
    restartLoop();
    start(before.level, Settings{});
    auto awake = run(1).back();
    EXPECT_EQ(awake.charging, before.charging);
    EXPECT_EQ(awake.discharging, before.discharging);

    platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceWillSleepNotification);
    advance(AppManager::actionDelay);
    // The level is read after actionDelay, once a delayed action has had its moment. The ten
    // minutes that follow span 120 timer intervals in which neither charging nor discharging may
    // start again.
    const double asleepAt = machine_->level();
    auto asleep = run(10);
    EXPECT_FALSE(firstMinute(asleep, [](const Sample& sample) { return sample.charging || sample.discharging; }));
    EXPECT_NEAR(asleep.back().level, asleepAt, 0.1);

    platform::NotificationCenter::workspaceCenter().post(platform::NSWorkspaceDidWakeNotification);
    // A discharge begins half a second after the pass that decides it, so the case at 95 needs
    // this wait.
    advance(AppManager::actionDelay);
    EXPECT_EQ(machine_->isCharging(), before.charging);
    EXPECT_EQ(discharging(), before.discharging) << "controlled again on wake";
  }
}

}  // namespace
}  // namespace helper::testing
