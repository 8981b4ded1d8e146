#pragma once
// The daemon's only door to the System Management Controller: the IOKit user client of the AppleSMC
// service, one 80-byte key record per call. read(_:) and write(_:) move one key's bytes; the
// operations above them decode values, list the keys, write battery keys and steer the fans.
//
// Result codes are IOKit's: 0 for success, the user-client call's own code when that call fails,
// kIOReturnError when the SMC answers a command with a non-zero result byte. Input that cannot
// make a valid record (a key that is not four characters, a byte list shorter than 32, a size
// beyond 32) is refused with kIOReturnBadArgument before any call; a key whose value is larger than
// the record can carry reads as kIOReturnUnsupported.
//
// No lock is taken around the SMC: each call builds its records on its own stack.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "helper/smc/BatteryKey.h"
#include "helper/smc/SMCKeyRecord.h"
#include "helper/smc/SMCValue.h"
#include "platform/iokit/IOKitTypes.h"
#include "platform/iokit/IOReturn.h"

namespace helper {

class SMC {
 public:
  enum class FanMode : std::int64_t { automatic = 0, forced = 1 };
  static std::optional<FanMode> fanModeFromRaw(std::int64_t raw);
  // The longest the user client waits for one answer before the call fails.
  static constexpr std::chrono::seconds callTimeout{5};

  // The daemon's instance: closed at first, never released.
  static SMC& shared();

  SMC() = default;
  // An instance on a connection opened elsewhere (0: none yet).
  explicit SMC(platform::io_connect_t conn) : conn_(conn) {}
  // Closes the connection as close() does.
  virtual ~SMC();
  SMC(const SMC&) = delete;
  SMC& operator=(const SMC&) = delete;

  // Opens the AppleSMC user client. It does not look at an open connection first: opening again
  // makes a second connection, and the newest is used.
  virtual bool open();
  // True when nothing was open or the connection closed without error.
  virtual bool close();

  // The key's value decoded by its data type; none on failure.
  virtual std::optional<double> getValue(const std::string& key);
  // The name field of a "{fds" key; none for any other type or on failure.
  virtual std::optional<std::string> getStringValue(const std::string& key);
  // Every key of the SMC, read once and then kept; an empty list when the key count is invalid,
  // none when a key cannot be read.
  virtual std::optional<std::vector<std::string>> getAllKeys();
  // Writes 0...16383 as a two-byte "fpe2" value; anything else is refused before any call.
  virtual platform::IOReturn write(const std::string& key, std::int64_t value);
  // Fills the value's size, type and first `dataSize` bytes.
  virtual platform::IOReturn read(SMCValue& value);
  // Sends the key, `dataSize` and the first 32 bytes.
  virtual platform::IOReturn write(const SMCValue& value);

  // Writes a battery key after reading it, with the size the SMC reports, changing only the given
  // bytes: byte 0 to `value` (0...255), or the first bytes to `bytes` (at most 32 of them). True
  // when the new value was written.
  bool setBattery(BatteryKey key, std::int64_t value);
  bool setBattery(BatteryKey key, const std::vector<std::uint8_t>& bytes);
  // Whether the battery key reads back with `bytes` first.
  bool batteryKeyHolds(BatteryKey key, const std::vector<std::uint8_t>& bytes);

  void setFanMode(std::int64_t fan, FanMode mode);
  void setFanSpeed(std::int64_t fan, std::int64_t speed);
  // Gives every fan back to the SMC's automatic control.
  void resetFans();

 private:
  platform::IOReturn callStructMethod(const SMCKeyRecord& input, SMCKeyRecord& output) const;
  bool closeConnection(const char* function, int line);
  std::optional<SMCValue> readForDecoding(const std::string& key, const char* kind, const char* function);
  std::optional<double> rawReading(const SMCValue& value);
  bool setBatteryBytes(BatteryKey key, const std::string& shownValue,
                       const std::function<bool(std::vector<std::uint8_t>&)>& change);
  std::optional<std::uint16_t> forcedFanMask();
  bool writeFanMode(const std::string& key, FanMode mode);

  std::atomic<platform::io_connect_t> conn_{0};
  std::mutex allKeysMutex_;
  std::optional<std::vector<std::string>> allKeys_;
};

constexpr std::int64_t rawValue(SMC::FanMode mode) { return static_cast<std::int64_t>(mode); }

}  // namespace helper
