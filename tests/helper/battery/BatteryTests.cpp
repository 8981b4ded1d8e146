/*
 * Checks that a Battery takes over the temperature the control loop reports, stores it in
 * hundredths of a degree and announces the change. A report goes through the shared
 * QVCFNotificationCenter and a loopback transport onto a manually run queue, and from there to the
 * Battery, which posts under the same name on the default NotificationCenter, where the fixture
 * collects it in `announced`. Nothing arrives until the queue is run, so a test decides when
 * delivery happens.
 */
#include "helper/battery/Battery.h"

#include <gtest/gtest.h>

#include <limits>

#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"
#include "helper/settings/NotificationNames.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace helper {
namespace {

using platform::Value;
using QVCFNotificationManager::QVCFNotificationCenter;

class BatteryTest : public ::testing::Test {
 protected:
  BatteryTest() {
    announcement_ = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameSMCBatteryInfoUpdated_Battery(), Value(),
        [this](const platform::Notification& notification) { announced.push_back(notification); });
  }
  ~BatteryTest() override {
    // The observer captures `this`, so it must be gone before the fixture is.
    platform::NotificationCenter::defaultCenter().removeObserver(*announcement_);
    // The shared centre outlives a single test, so the one found at the start is put back for the
    // tests that follow.
    QVCFNotificationCenter::setShared(previousCenter_);
  }

  // What the control loop posts on every pass, as it arrives on the main queue.
  void report(const std::optional<Value::Dict>& userInfo) {
    QVCFNotificationCenter::shared().postCFNotification(NotificationNameSMCBatteryInfoUpdated_Battery(), userInfo);
    dispatch_.runUntilIdle();
  }

  // Members are initialised in this order: the queue and the transport are in place before the
  // centre is made, and still exist when the destructor body swaps it out.
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedNotificationTransport transport_{std::make_shared<platform::LoopbackNotificationTransport>()};
  std::shared_ptr<QVCFNotificationCenter> previousCenter_ =
      QVCFNotificationCenter::setShared(std::make_shared<QVCFNotificationCenter>(false));
  std::shared_ptr<platform::Object> announcement_;
  std::vector<platform::Notification> announced;
};

TEST_F(BatteryTest, StartsWithTheRecordsDefaults) {
  Battery battery;
  EXPECT_EQ(battery.health, "");
  EXPECT_EQ(battery.powerSourceInfo.maxCapacity, 100);
  EXPECT_EQ(battery.powerSourceInfo.designCycleCount, 1000);
  EXPECT_EQ(battery.powerSourceInfo.timeToEmpty, std::nullopt);
  EXPECT_TRUE(battery.powerSourceInfo.batteryProvidesTimeRemaining);
  EXPECT_TRUE(battery.powerSourceInfo.isPresent);
  EXPECT_TRUE(battery.serviceInfo.builtIn);
  EXPECT_TRUE(battery.serviceInfo.batteryInstalled);
  EXPECT_TRUE(battery.serviceInfo.ioReportLegendPublic);
  EXPECT_EQ(battery.serviceInfo.virtualTemperature, 0);
  EXPECT_TRUE(battery.serviceInfo.adapterDetails.usbHvcMenu.empty());
  EXPECT_EQ(battery.serviceInfo.chargerData.chargingCurrent, 0);
}

TEST_F(BatteryTest, FollowsTheReportedTemperatureAndAnnouncesIt) {
  auto battery = std::make_shared<Battery>();
  report(Value::Dict{{"temperature", Value(31)}});
  // 31 whole degrees become 31 * 100. Only virtualTemperature follows the report; the plain
  // temperature field keeps its default.
  EXPECT_EQ(battery->serviceInfo.virtualTemperature, 3100);
  EXPECT_EQ(battery->serviceInfo.temperature, 0);
  ASSERT_EQ(announced.size(), 1u);
  // The announcement carries no values of its own: a receiver reads them from the battery passed
  // as its object.
  EXPECT_EQ(announced[0].userInfo, std::nullopt);
  EXPECT_EQ(announced[0].object.object(), battery);
}

TEST_F(BatteryTest, ReadsTheTemperatureLeniently) {
  Battery battery;
  // Text that holds a number is accepted. A fraction is cut off before the scaling, so 36.9 gives
  // 3600 and not 3690.
  const std::vector<std::pair<Value, std::int64_t>> readings{{Value("42"), 4200}, {Value(36.9), 3600}};
  for (const auto& [reading, hundredths] : readings) {
    report(Value::Dict{{"temperature", reading}});
    EXPECT_EQ(battery.serviceInfo.virtualTemperature, hundredths) << reading;
  }
}

TEST_F(BatteryTest, IgnoresWhatIsNoTemperature) {
  Battery battery;
  // The smallest whole degree whose hundredfold no longer fits: 92233720368547759 * 100 exceeds
  // the 64-bit maximum, while one degree less still fits.
  const std::int64_t tooHot = std::numeric_limits<std::int64_t>::max() / 100 + 1;
  const std::vector<std::optional<Value::Dict>> ignored{
      std::nullopt,
      Value::Dict{},
      Value::Dict{{"temperature", Value(0)}},
      Value::Dict{{"temperature", Value(-4)}},
      Value::Dict{{"temperature", Value("warm")}},
      Value::Dict{{"temperature", Value(tooHot)}},
  };
  for (const auto& userInfo : ignored) {
    report(userInfo);
    EXPECT_EQ(battery.serviceInfo.virtualTemperature, 0) << (userInfo ? Value(*userInfo) : Value());
  }
  EXPECT_TRUE(announced.empty());
}

TEST_F(BatteryTest, StopsFollowingWhenItGoes) {
  auto battery = std::make_unique<Battery>();
  EXPECT_EQ(QVCFNotificationCenter::shared().registrationCount(NotificationNameSMCBatteryInfoUpdated_Battery()), 1u);
  // Posted directly because report() would also run the queue; the delivery has to be pending when
  // the battery is destroyed.
  QVCFNotificationCenter::shared().postCFNotification(NotificationNameSMCBatteryInfoUpdated_Battery(),
                                                      Value::Dict{{"temperature", Value(30)}});
  battery.reset();  // the report is still on the main queue
  EXPECT_EQ(QVCFNotificationCenter::shared().registrationCount(NotificationNameSMCBatteryInfoUpdated_Battery()), 0u);
  // Runs the pending delivery with its battery gone: it must neither reach the destroyed object
  // nor announce anything.
  dispatch_.runUntilIdle();
  EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace helper
