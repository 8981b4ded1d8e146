#pragma once
// Everything the system can tell about the battery, for a user interface to show. Nothing in the
// helper fills it; its one behaviour is to follow the temperature the control loop reports on every
// pass ("NotificationNameSMCBatteryInfoUpdated_Battery" on the distributed centre): it keeps it in
// hundredths of a degree and announces the same name on the process's default centre.
//
// The records take no lock and belong to the main thread, where the reports arrive.

#include <memory>
#include <string>

#include "helper/battery/PowerSourceInfo.h"
#include "helper/battery/ServiceInfo.h"
#include "platform/foundation/Object.h"

namespace helper {

class Battery : public platform::Object {
 public:
  // Builds the records, then starts following the reports.
  Battery();
  // Stops following them.
  ~Battery() override;

  std::string health;
  PowerSourceInfo powerSourceInfo;
  ServiceInfo serviceInfo;

 private:
  class TemperatureObserver;
  void temperatureReported(const platform::Value::Dict& userInfo);

  std::shared_ptr<TemperatureObserver> observer_;
};

}  // namespace helper
