#pragma once
// A power adapter's details, and the voltage and current offers it makes.

#include <cstdint>
#include <string>
#include <vector>

namespace helper {

struct UsbHvc {
  std::int64_t index = 0;
  std::int64_t maxCurrent = 0;
  std::int64_t maxVoltage = 0;
};

struct Adapter {
  std::string serialString;
  std::int64_t watts = 0;
  std::string description;
  std::string model;
  std::int64_t pmuConfiguration = 0;
  std::int64_t current = 0;
  std::string name;
  std::uint64_t familyCode = 0;
  std::string fwVersion;
  std::int64_t adapterVoltage = 0;
  std::vector<UsbHvc> usbHvcMenu;
  std::int64_t adapterId = 0;
  std::int64_t usbHvcHvcIndex = 0;
  bool isWireless = false;
  std::string hwVersion;
  std::string manufacturer;
};

}  // namespace helper
