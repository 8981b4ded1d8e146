// Battery-key writes: read first, so that the write uses the size the SMC reports and keeps every
// byte the caller does not set.

#include <algorithm>

#include "helper/smc/SMC.h"
#include "helper/smc/SMCLog.h"

namespace helper {

// Reads the key, lets `change` edit the bytes in place and writes the same SMCValue back, so the
// size and the untouched bytes are the ones just read. `shownValue` serves the log line only.
bool SMC::setBatteryBytes(BatteryKey key, const std::string& shownValue,
                          const std::function<bool(std::vector<std::uint8_t>&)>& change) {
  std::string name(rawValue(key));
  SMCValue value(name);
  if (read(value) != platform::kIOReturnSuccess) return false;
  // A write of size 0 would name no bytes to store, so it counts as a failure.
  if (value.dataSize == 0) {
    SMCLog::write("setBattery(_:_:)", __LINE__, "❌ Error write battery key " + name + ": data size = 0");
    return false;
  }
  if (!change(value.bytes)) return false;
  if (write(value) != platform::kIOReturnSuccess) return false;
  SMCLog::write("setBattery(_:_:)", __LINE__, "✅ Write battery key(" + name + "): " + shownValue + " success");
  return true;
}

bool SMC::setBattery(BatteryKey key, std::int64_t value) {
  return setBatteryBytes(key, std::to_string(value), [value](std::vector<std::uint8_t>& bytes) {
    // Checked after the read, so 256 costs one read but is never written.
    if (value < 0 || value > 255) return false;
    bytes[0] = static_cast<std::uint8_t>(value);
    return true;
  });
}

bool SMC::setBattery(BatteryKey key, const std::vector<std::uint8_t>& newBytes) {
  return setBatteryBytes(key, SMCLog::byteList(newBytes), [&newBytes](std::vector<std::uint8_t>& bytes) {
    // The buffer holds 32 bytes, so a list of 40 gives its first 32. The size stays the key's own.
    auto count = std::min(newBytes.size(), SMCValue::byteCount);
    std::copy_n(newBytes.begin(), count, bytes.begin());
    return true;
  });
}

bool SMC::batteryKeyHolds(BatteryKey key, const std::vector<std::uint8_t>& bytes) {
  SMCValue value{std::string(rawValue(key))};
  // The size is compared first so that zero filler cannot match: with a one-byte value of 1, the
  // list {1, 0} gives false.
  return read(value) == platform::kIOReturnSuccess && bytes.size() <= value.dataSize &&
         std::equal(bytes.begin(), bytes.end(), value.bytes.begin());
}

}  // namespace helper
