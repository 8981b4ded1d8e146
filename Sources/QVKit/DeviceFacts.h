#pragma once
// The facts of Device that are read once: all of them when the first is asked for (concurrent
// first readers wait for that one reading), then kept. The process's facts are shared(); a
// test makes its own after setting the simulated Mac's facts.

#include <cstdint>
#include <string>

#include "Sources/QVKit/Device.h"

namespace QVKit {

struct DeviceFacts {
  // Reads every fact now.
  DeviceFacts();
  static const DeviceFacts& shared();

  // "product-name" of the IOPlatformExpertDevice, searched below it too; empty when missing.
  std::string modelName;
  // "hw.model"; empty when missing.
  std::string modelIdentifier;
  // The device tree's "/" entry: "model-number" then "region-info", each empty when missing;
  // empty when there is no such entry.
  std::string modelNumber;
  // "machdep.cpu.brand_string"; empty when missing.
  std::string chip;
  // The physical memory in bytes (ProcessInfo's).
  std::uint64_t memory = 0;
  // "hw.physicalcpu", else ProcessInfo's processor count.
  Device::Core core;
  // "IOPlatformSerialNumber" and "IOPlatformUUID" of the IOPlatformExpertDevice; empty when missing.
  std::string serialNumber;
  std::string uuid;
};

}  // namespace QVKit
