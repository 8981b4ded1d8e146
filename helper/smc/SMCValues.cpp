// Value decoding, key listing and the "fpe2" write of the SMC client.

#include <algorithm>
#include <bit>
#include <cmath>

#include "helper/smc/FourCharCode.h"
#include "helper/smc/SMC.h"
#include "helper/smc/SMCCommand.h"
#include "helper/smc/SMCDataType.h"
#include "helper/smc/SMCLog.h"
#include "platform/foundation/Numeric.h"

namespace helper {

namespace {

// The largest whole number that fits in the 14 bits above the two fraction bits.
constexpr std::int64_t fpe2Largest = 16383;

// Adds up the first `count` bytes, most significant first: 01 02 gives 258. The buffer must hold
// that many.
std::uint64_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::uint64_t number = 0;
  for (std::size_t index = 0; index < count; ++index) number = (number << 8) | bytes[index];
  return number;
}

double littleEndianDouble(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t bits = 0;
  // Runs from byte 7 down to byte 0, so that byte 0 ends up lowest. The index counts 8 to 1
  // because an unsigned one cannot pass below zero to end the loop.
  for (std::size_t index = 8; index > 0; --index) bits = (bits << 8) | bytes[index - 1];
  return std::bit_cast<double>(bits);
}

// Latin-1 bytes as UTF-8, without the spaces, no-break spaces and tabs at either end.
std::string trimmedName(std::span<const std::uint8_t> bytes) {
  auto isBlank = [](std::uint8_t byte) { return byte == 0x20 || byte == 0xa0 || byte == 0x09; };
  auto first = std::find_if_not(bytes.begin(), bytes.end(), isBlank);
  // The backward search stops at `first`, so a name of blanks alone leaves an empty range and
  // gives an empty string.
  auto last = std::find_if_not(bytes.rbegin(), std::make_reverse_iterator(first), isBlank).base();
  std::string name;
  for (auto byte = first; byte != last; ++byte) {
    if (*byte < 0x80) {
      name.push_back(static_cast<char>(*byte));
    } else {
      // Code points 0x80 to 0xff take two UTF-8 bytes, the top two bits in the first and the low
      // six in the second: E9 becomes C3 A9.
      name.push_back(static_cast<char>(0xc0 | (*byte >> 6)));
      name.push_back(static_cast<char>(0x80 | (*byte & 0x3f)));
    }
  }
  return name;
}

// A key count is a whole number from 1 to 2^32 - 1.
std::optional<std::uint32_t> keyCount(std::optional<double> reading) {
  // Refuses fractions such as 12.5, and NaN too, since NaN is unequal to itself. The range is left
  // to the cast below.
  if (!reading || std::trunc(*reading) != *reading) return std::nullopt;
  auto count = platform::checkedCast<std::uint32_t>(*reading);
  if (!count || *count == 0) return std::nullopt;
  return count;
}

}  // namespace

// The shared first half of getValue and getStringValue; `kind` and `function` only shape the log
// lines. A returned value has a size of at least 1 and all 32 bytes, so decoders may index past
// dataSize within those.
std::optional<SMCValue> SMC::readForDecoding(const std::string& key, const char* kind, const char* function) {
  SMCValue value(key);
  if (platform::IOReturn result = read(value); result != platform::kIOReturnSuccess) {
    SMCLog::write(function, __LINE__, "❌ Error read(" + key + "): " + SMCLog::errorText(result));
    return std::nullopt;
  }
  // The read can succeed for a key that reports no bytes; that counts as no value, not as 0.
  if (value.dataSize == 0) {
    SMCLog::write(function, __LINE__, "❌ Read(" + key + ") " + kind + " value: nil");
    return std::nullopt;
  }
  SMCLog::write(function, __LINE__,
                "✅ Read(" + key + ") " + kind + " value: dataSize " + std::to_string(value.dataSize) +
                    ", dataType: " + value.dataType + ", bytes: " + SMCLog::byteList(value.bytes));
  return value;
}

std::optional<double> SMC::getValue(const std::string& key) {
  auto value = readForDecoding(key, "double", "getValue(_:)");
  if (!value) return std::nullopt;
  // The type's own decoding comes first. An unknown type name, or a known one without a numeric
  // reading, falls through to rawReading.
  if (auto type = smcDataTypeFromRaw(value->dataType)) {
    if (auto number = decodedValue(*type, value->bytes)) return number;
  }
  SMCLog::write("getValue(_:)", __LINE__,
                "⚠️ Unknown type or hex_ dataType (" + value->dataType + ") for key: " + key +
                    ", attempting to interpret raw betyes...");
  return rawReading(*value);
}

// A value of a type without a decoding: read by its size alone.
std::optional<double> SMC::rawReading(const SMCValue& value) {
  // Zero bytes mean 0 at whatever size, so this test comes before the switch: three zero bytes
  // give 0.0, while 00 00 01 gives none.
  auto used = std::min<std::size_t>(value.dataSize, SMCValue::byteCount);
  if (std::all_of(value.bytes.begin(), value.bytes.begin() + static_cast<std::ptrdiff_t>(used),
                  [](std::uint8_t byte) { return byte == 0; })) {
    SMCLog::write("getValue(_:)", __LINE__, "⚠️ All bytes are 0 for key: " + value.key + ", likely empty");
    return 0.0;
  }
  switch (value.dataSize) {
    case 1:
    case 2:
    case 4:
      // Taken as an unsigned whole number, high byte first, so 00 02 gives 2.0; FF gives 255, not
      // -1.
      return static_cast<double>(bigEndian(value.bytes, value.dataSize));
    case 8:
      // Eight bytes are taken as an IEEE double, low byte first, unlike the shorter sizes.
      return littleEndianDouble(value.bytes);
    default:
      break;
  }
  SMCLog::write("getValue(_:)", __LINE__, "❌ Unsupported data type " + value.dataType + " for key: " + value.key);
  SMCLog::write("getValue(_:)", __LINE__, "❌ Read(" + value.key + ") double value: nil");
  return std::nullopt;
}

std::optional<std::string> SMC::getStringValue(const std::string& key) {
  auto value = readForDecoding(key, "string", "getStringValue(_:)");
  if (!value) return std::nullopt;
  if (value->dataType == rawValue(SMCDataType::fds)) {
    // The name is taken from bytes 4 to 15. The buffer has 32 bytes, so this range exists even
    // when dataSize is smaller.
    return trimmedName(std::span<const std::uint8_t>(value->bytes).subspan(4, 12));
  }
  SMCLog::write("getStringValue(_:)", __LINE__, "❌ Unsupported data type " + value->dataType + " for key: " + key);
  return std::nullopt;
}

// Asks for the count under "#KEY", then fetches each key name by its index. The mutex guards only
// the kept list and is not held during the SMC calls, so two first callers may each read the whole
// list, and the later one's copy stays.
std::optional<std::vector<std::string>> SMC::getAllKeys() {
  {
    std::lock_guard lock(allKeysMutex_);
    // The copy to return is made while the lock is still held.
    if (allKeys_ && !allKeys_->empty()) return allKeys_;
  }
  auto count = keyCount(getValue("#KEY"));
  if (!count) {
    SMCLog::write("getAllKeys()", __LINE__, "❌ ERROR invalid keys count");
    return std::vector<std::string>{};
  }
  std::vector<std::string> keys;
  for (std::uint32_t index = 0; index < *count; ++index) {
    SMCKeyRecord input{};
    SMCKeyRecord output{};
    input.command = rawValue(SMCCommand::getKeyAtIndex);
    input.keyIndex = index;
    platform::IOReturn result = callStructMethod(input, output);
    // Both codes are needed, as the call can succeed while the SMC refuses the index. One failure
    // drops the partial list and leaves the kept one unset by this call, so the next call starts
    // again at index 0.
    if (result != platform::kIOReturnSuccess || output.result != 0) {
      SMCLog::write("getAllKeys()", __LINE__,
                    "❌ ERROR reading key index " + std::to_string(index) + ": " + std::to_string(result) +
                        ", SMC " + std::to_string(output.result));
      return std::nullopt;
    }
    keys.push_back(fourCharString(output.key));
  }
  std::lock_guard lock(allKeysMutex_);
  allKeys_ = keys;
  return keys;
}

platform::IOReturn SMC::write(const std::string& key, std::int64_t value) {
  // Values outside the 14 whole bits would lose their top bits in the casts below and be sent as a
  // different number.
  if (value < 0 || value > fpe2Largest) return platform::kIOReturnBadArgument;
  SMCValue fpe2(key);
  fpe2.dataSize = 2;
  // The two bytes are value * 4, high byte first: 300 gives 1200, sent as 04 B0.
  fpe2.bytes[0] = static_cast<std::uint8_t>(value >> 6);
  fpe2.bytes[1] = static_cast<std::uint8_t>((value * 4) % 256);
  // The overload for SMCValue checks the key and makes the call. The key's own size and type are
  // not read first, so it must be one that takes a two-byte "fpe2" value.
  return write(fpe2);
}

}  // namespace helper
