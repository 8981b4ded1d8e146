// Fan control: a fan under manual control, its target speed, and every fan back to automatic.

#include <bit>

#include "helper/smc/SMC.h"
#include "helper/smc/SMCDataType.h"
#include "helper/smc/SMCLog.h"
#include "platform/foundation/Numeric.h"

namespace helper {

namespace {

// The trailing space is part of the key, which must have four characters to be accepted.
constexpr const char* forcedFansKey = "FS! ";
// Stands in when the fan's maximum cannot be read or does not convert to an integer.
constexpr std::int64_t defaultMaximumSpeed = 4000;
// Sixteen bits less two fraction bits leave 14 for the whole part: 2^14 - 1.
constexpr std::int64_t fpe2Largest = 16383;
// The forced-fan mask is 16 bits wide: one bit per fan, bit n for fan n.
constexpr std::int64_t maskedFans = 16;

// Fan 0 with "Md" gives "F0Md". Fan 10 would give five characters, which read and write refuse as
// a bad argument.
std::string fanKey(std::int64_t fan, const char* suffix) { return "F" + std::to_string(fan) + suffix; }

std::uint16_t maskWith(std::uint16_t mask, std::int64_t fan, SMC::FanMode mode) {
  // Keeps the shift below in range. The unchanged mask then makes setFanMode stop without writing
  // it.
  if (fan < 0 || fan >= maskedFans) return mask;
  // With mask 0x0001, forcing fan 1 gives 0x0003; setting fan 0 to automatic after that gives
  // 0x0002.
  auto bit = static_cast<std::uint16_t>(1u << fan);
  return mode == SMC::FanMode::forced ? static_cast<std::uint16_t>(mask | bit)
                                      : static_cast<std::uint16_t>(mask & ~bit);
}

// Stores the IEEE single low byte first, the order in which "flt " values are decoded: 2000 is
// 0x44FA0000 and becomes 00 00 FA 44.
void putFloatSpeed(std::vector<std::uint8_t>& bytes, std::int64_t speed) {
  auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(speed));
  for (std::size_t index = 0; index < 4; ++index) bytes[index] = static_cast<std::uint8_t>(bits >> (8 * index));
}

// Stores speed * 4 high byte first, so the two fraction bits are zero: 2000 becomes 1F 40. The
// speed must lie in 0...16383.
void putFpe2Speed(std::vector<std::uint8_t>& bytes, std::int64_t speed) {
  bytes[0] = static_cast<std::uint8_t>(speed >> 6);
  bytes[1] = static_cast<std::uint8_t>((speed * 4) % 256);
  bytes[2] = 0;
  bytes[3] = 0;
}

}  // namespace

// The read supplies only the size. The value written is a fresh one, with the mode in byte 0 and
// zeros after it.
bool SMC::writeFanMode(const std::string& key, FanMode mode) {
  SMCValue current(key);
  if (platform::IOReturn result = read(current); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanMode(_:mode:)", __LINE__, "❌ Error read fan mode: " + SMCLog::errorText(result));
    return false;
  }
  SMCValue modeValue(key);
  modeValue.dataSize = current.dataSize;
  modeValue.bytes[0] = static_cast<std::uint8_t>(rawValue(mode));
  if (platform::IOReturn result = write(modeValue); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanMode(_:mode:)", __LINE__, "❌ Error write: " + SMCLog::errorText(result));
    return false;
  }
  return true;
}

// The mask the SMC holds now: 0 when it cannot be read, none when its reading is no 16-bit mask.
std::optional<std::uint16_t> SMC::forcedFanMask() {
  auto reading = getValue(forcedFansKey);
  if (!reading) return 0;
  return platform::checkedCast<std::uint16_t>(*reading);
}

void SMC::setFanMode(std::int64_t fan, FanMode mode) {
  std::string modeKey = fanKey(fan, "Md");
  // A fan whose mode key gives no value goes straight to the mask. If the key does give a value
  // but the mode cannot be written, the mask is not touched either.
  if (getValue(modeKey) && !writeFanMode(modeKey, mode)) return;

  // Only this fan's bit changes; a mask that is no mask is left alone rather than overwritten.
  auto current = forcedFanMask();
  if (!current) return;
  std::uint16_t mask = maskWith(*current, fan, mode);
  if (mask == *current) return;

  // forcedFanMask returns only the number, so the key is read again for the size to write with.
  // This also stops the write when the mask was taken as 0 because it could not be read.
  SMCValue forced(forcedFansKey);
  if (platform::IOReturn result = read(forced); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanMode(_:mode:)", __LINE__, "❌ Error read fan mode: " + SMCLog::errorText(result));
    return;
  }
  SMCValue newMask(forcedFansKey);
  newMask.dataSize = forced.dataSize;
  // The high byte goes first, so fans 8 to 15 are in byte 0: mask 0x0102 is sent as 01 02.
  newMask.bytes[0] = static_cast<std::uint8_t>(mask >> 8);
  newMask.bytes[1] = static_cast<std::uint8_t>(mask & 0xff);
  if (platform::IOReturn result = write(newMask); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanMode(_:mode:)", __LINE__, "❌ Error write: " + SMCLog::errorText(result));
  }
}

// Checks the speed against the fan's maximum, then reads the target key to learn its type and
// size, and encodes the speed to match. The checks end in a return with no result, so a caller
// learns of a refusal at most from the log.
void SMC::setFanSpeed(std::int64_t fan, std::int64_t speed) {
  auto maximumReading = getValue(fanKey(fan, "Mx"));
  std::int64_t maximum = defaultMaximumSpeed;
  if (maximumReading) maximum = platform::checkedCast<std::int64_t>(*maximumReading).value_or(defaultMaximumSpeed);
  if (speed > maximum) {
    SMCLog::write("setFanSpeed(_:speed:)", __LINE__,
                  "❌ New fan speed (" + std::to_string(speed) + ") is more than maximum speed (" +
                      std::to_string(maximum) + ")");
    return;
  }

  SMCValue target(fanKey(fan, "Tg"));
  if (platform::IOReturn result = read(target); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanSpeed(_:speed:)", __LINE__, "❌ Error read fan value: " + SMCLog::errorText(result));
    return;
  }
  // A fan cannot turn at a negative speed; such a target is never sent.
  if (speed < 0) return;
  if (target.dataType == rawValue(SMCDataType::flt)) {
    putFloatSpeed(target.bytes, speed);
  } else if (target.dataType == rawValue(SMCDataType::fpe2)) {
    // 16384 >> 6 is 256, which would wrap to 0 in the high byte and ask for a stopped fan.
    if (speed > fpe2Largest) return;
    putFpe2Speed(target.bytes, speed);
  }
  if (platform::IOReturn result = write(target); result != platform::kIOReturnSuccess) {
    SMCLog::write("setFanSpeed(_:speed:)", __LINE__, "❌ Error write fan: " + SMCLog::errorText(result));
  }
}

void SMC::resetFans() {
  // A fresh SMCValue is all zeros, so giving it a size is enough to clear the 16 bits of the mask.
  // No read comes first, hence the fixed size of 2.
  SMCValue noneForced(forcedFansKey);
  noneForced.dataSize = 2;
  if (platform::IOReturn result = write(noneForced); result != platform::kIOReturnSuccess) {
    SMCLog::write("resetFans()", __LINE__, "❌ Error write fan: " + SMCLog::errorText(result));
  }
}

}  // namespace helper
