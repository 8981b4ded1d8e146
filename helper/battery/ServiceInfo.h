/*
 * Holds one reading of the battery service as a plain aggregate: no methods, no checks, and no
 * link back to where the values came from. Values with a known shape use the types from the
 * included headers, while loosely shaped ones stay as property-list values, arrays or
 * dictionaries. Every number and flag has an initial value, so a default-made object can be read
 * before anything is filled in.
 */
#pragma once
// The battery service's values, with the adapter, charger and power-telemetry details beneath them.

#include <cstdint>
#include <string>
#include <vector>

#include "helper/battery/Adapter.h"
#include "helper/battery/BatteryData.h"
#include "helper/battery/CarrierMode.h"
#include "helper/battery/ChargerData.h"
#include "helper/battery/PowerTelemetry.h"
#include "platform/foundation/Value.h"

namespace helper {

// A field left at its initial value looks the same as one really reported as 0 or false, so a
// reader cannot tell absence from zero here.
struct ServiceInfo {
  std::int64_t postChargeWaitSeconds = 0;
  // Starts true, as do batteryInstalled and ioReportLegendPublic; the other flags start false.
  bool builtIn = true;
  // A list of adapters, unlike adapterDetails, which holds a single one of the same type.
  std::vector<Adapter> appleRawAdapterDetails;
  std::int64_t currentCapacity = 0;
  std::int64_t packReserve = 0;
  std::int64_t inflowOverride = 0;
  std::string deviceName;
  std::int64_t postDischargeWaitSeconds = 0;
  CarrierMode carrierMode;
  std::int64_t timeRemaining = 0;
  std::int64_t chargerConfiguration = 0;
  std::string ioGeneralInterest;
  platform::Value::Array ioReportLegend;
  bool atCriticalLevel = false;
  std::int64_t batteryCellDisconnectCount = 0;
  std::string updateTime;
  std::int64_t amperage = 0;
  std::int64_t appleRawCurrentCapacity = 0;
  std::int64_t absoluteCapacity = 0;
  std::int64_t avgTimeToFull = 0;
  bool externalConnected = false;
  bool externalChargeCapable = false;
  std::int64_t appleRawBatteryVoltage = 0;
  std::int64_t bootVoltage = 0;
  BatteryData batteryData;
  bool batteryInstalled = true;
  bool ioReportLegendPublic = true;
  std::string serial;
  bool appleRawExternalConnected = false;
  platform::Value::Dict kioskMode;
  std::int64_t nominalChargeCapacity = 0;
  bool fullyCharged = false;
  std::int64_t chargingOverride = 0;
  platform::Bytes manufacturerData;
  std::vector<platform::Value::Dict> fedDetails;
  std::int64_t fullPathUpdated = 0;
  std::int64_t batteryInvalidWakeSeconds = 0;
  ChargerData chargerData;
  std::int64_t bootPathUpdated = 0;
  std::int64_t designCycleCount = 0;
  Adapter adapterDetails;
  PowerTelemetry powerTelemetryData;
  std::int64_t maxCapacity = 0;
  std::int64_t instantAmperage = 0;
  std::vector<platform::Value::Dict> portControllerInfo;
  std::int64_t gasGaugeFirmwareVersion = 0;
  std::int64_t adapterInfo = 0;
  std::int64_t location = 0;
  std::int64_t temperature = 0;
  std::int64_t avgTimeToEmpty = 0;
  std::int64_t bestAdapterIndex = 0;
  std::int64_t designCapacity = 0;
  bool isCharging = false;
  std::int64_t permanentFailureStatus = 0;
  std::int64_t voltage = 0;
  std::int64_t userVisiblePathUpdated = 0;
  std::int64_t cycleCount = 0;
  std::int64_t appleRawMaxCapacity = 0;
  // For example, 3050 means 30.5 degrees.
  std::int64_t virtualTemperature = 0;  // hundredths of a degree Celsius, from the helper's reports
};

}  // namespace helper
