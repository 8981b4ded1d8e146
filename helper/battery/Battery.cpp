#include "helper/battery/Battery.h"

#include <mutex>

#include "Sources/NSObject/Notifications.h"
#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"
#include "Sources/QVKit/DictionaryGetters.h"
#include "helper/settings/NotificationNames.h"
#include "platform/foundation/Numeric.h"

namespace helper {

using QVCFNotificationManager::QVCFNotificationCenter;

// What the centre holds on the battery's behalf. It answers for the battery only while the battery
// lives: a report still queued when the battery goes finds nobody.
class Battery::TemperatureObserver : public platform::Object {
 public:
  explicit TemperatureObserver(Battery* battery) : battery_(battery) {}

  void deliver(const QVCFNotificationManager::UserInfo& userInfo) {
    std::lock_guard lock(mutex_);
    if (battery_ && userInfo) battery_->temperatureReported(*userInfo);
  }

  void detach() {
    std::lock_guard lock(mutex_);
    battery_ = nullptr;
  }

 private:
  // Recursive: an observer of the battery's own announcement may let the battery go.
  std::recursive_mutex mutex_;
  Battery* battery_;
};

namespace {

constexpr std::int64_t hundredthsPerDegree = 100;

}  // namespace

Battery::Battery() : observer_(std::make_shared<TemperatureObserver>(this)) {
  std::weak_ptr<TemperatureObserver> observer = observer_;
  QVCFNotificationCenter::shared().addObserver(
      observer_, NotificationNameSMCBatteryInfoUpdated_Battery(),
      QVCFNotificationManager::ReceiveHandler(
          [observer](const QVCFNotificationManager::UserInfo& userInfo, const QVCFNotificationManager::Sender&) {
            if (auto alive = observer.lock()) alive->deliver(userInfo);
          }));
}

Battery::~Battery() {
  QVCFNotificationCenter::shared().removeObserver(*observer_);
  observer_->detach();
}

// Any process may post the report, so the temperature is checked before it is kept.
void Battery::temperatureReported(const platform::Value::Dict& userInfo) {
  auto degrees = QVKit::int_(userInfo, "temperature");
  if (!degrees || *degrees <= 0) return;
  auto hundredths = platform::checkedMul(*degrees, hundredthsPerDegree);
  if (!hundredths) return;
  serviceInfo.virtualTemperature = *hundredths;
  NSObject::postNotification(*this, NotificationNameSMCBatteryInfoUpdated_Battery());
}

}  // namespace helper
