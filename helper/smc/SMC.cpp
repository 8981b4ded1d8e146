/*
 * Opens and closes the IOKit connection to the AppleSMC service and carries single key reads and
 * writes over it. A read takes two calls, first for the key's size and type and then for its
 * bytes, while a write takes one. Both go through callStructMethod, which uses whatever handle
 * conn_ holds at that moment, so a connection has to be in place first. That atomic handle is the
 * state these methods share, and 0 in it means nothing is open.
 */
#include "helper/smc/SMC.h"

#include <algorithm>

#include "helper/smc/FourCharCode.h"
#include "helper/smc/SMCCommand.h"
#include "helper/smc/SMCLog.h"
#include "platform/iokit/IOKitLib.h"

namespace helper {

namespace {

constexpr std::uint32_t handleEventSelector = 2;
constexpr const char* serviceClass = "AppleSMC";

// Characters as the text's code points: UTF-8 continuation bytes do not start one.
bool hasFourCharacters(const std::string& key) {
  // The top two bits of a continuation byte are 10, so "é" (c3 a9) counts once although it takes
  // two bytes.
  return std::count_if(key.begin(), key.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }) ==
         4;
}

}  // namespace

// Compares with the enumerators instead of casting, so 2 or -1 gives none rather than a FanMode
// without a name.
std::optional<SMC::FanMode> SMC::fanModeFromRaw(std::int64_t raw) {
  if (raw == rawValue(FanMode::automatic)) return FanMode::automatic;
  if (raw == rawValue(FanMode::forced)) return FanMode::forced;
  return std::nullopt;
}

SMC& SMC::shared() {
  // Allocated on first use and never deleted, so the destructor does not run at exit and late
  // callers still find a live instance.
  static auto* instance = new SMC;
  return *instance;
}

// Calls closeConnection directly, since an override of close() could not be reached from a base
// destructor.
SMC::~SMC() { closeConnection("deinit", __LINE__); }

bool SMC::open() {
  platform::io_iterator_t iterator = 0;
  // IOServiceGetMatchingServices consumes the dictionary's reference, so no path below releases
  // it.
  auto matching = platform::IOServiceMatching(serviceClass);
  platform::kern_return_t result =
      platform::IOServiceGetMatchingServices(platform::kIOMainPortDefault, matching, &iterator);
  if (result != platform::KERN_SUCCESS) {
    SMCLog::write("open()", __LINE__, "❌ Error IOServiceGetMatchingServices(): " + SMCLog::errorText(result));
    return false;
  }
  // Only the first match is used. A missing service shows as a null port and not as an error code,
  // which is why the log line below uses the text for KERN_SUCCESS.
  platform::io_service_t service = platform::IOIteratorNext(iterator);
  platform::IOObjectRelease(iterator);
  if (service == platform::MACH_PORT_NULL) {
    SMCLog::write("open()", __LINE__, "❌ Error IOIteratorNext(): " + SMCLog::errorText(platform::KERN_SUCCESS));
    return false;
  }
  platform::io_connect_t opened = 0;
  result = platform::IOServiceOpen(service, platform::mach_task_self(), 0, &opened);
  // The service object is needed only for the open call; releasing it before the check covers both
  // outcomes.
  platform::IOObjectRelease(service);
  if (result != platform::KERN_SUCCESS) {
    SMCLog::write("open()", __LINE__, "❌ Error IOServiceOpen(): " + SMCLog::errorText(result));
    return false;
  }
  // Stored only after success, so a failed open leaves the earlier handle as it was.
  conn_ = opened;
  return true;
}

bool SMC::close() { return closeConnection("close()", __LINE__); }

// The handle is forgotten once closed, so that closing again, or releasing the instance, cannot
// close a connection that is no longer ours.
bool SMC::closeConnection(const char* function, int line) {
  // Taking and clearing the handle in one atomic step means that of two threads closing at once,
  // one closes it and the other sees 0 and returns true.
  platform::io_connect_t open = conn_.exchange(0);
  if (open == 0) return true;
  platform::kern_return_t result = platform::IOServiceClose(open);
  if (result != platform::KERN_SUCCESS) {
    SMCLog::write(function, line, "❌ Error close smc connection: " + SMCLog::errorText(result));
    return false;
  }
  return true;
}

platform::IOReturn SMC::callStructMethod(const SMCKeyRecord& input, SMCKeyRecord& output) const {
  // In: the room in the output record; out: the size the driver filled. The returned code covers
  // the call alone, while the SMC's own answer is in output.result.
  std::size_t outputSize = sizeof(output);
  return platform::IOConnectCallStructMethod(conn_, handleEventSelector, &input, sizeof(input), &output,
                                             &outputSize);
}

platform::IOReturn SMC::read(SMCValue& value) {
  // The value must have room for whatever the SMC hands back.
  if (!hasFourCharacters(value.key) || value.bytes.size() < SMCValue::byteCount) return platform::kIOReturnBadArgument;

  SMCKeyRecord input{};
  SMCKeyRecord output{};
  input.key = fourCharCode(value.key);
  input.command = rawValue(SMCCommand::getKeyInfo);
  if (platform::IOReturn result = callStructMethod(input, output); result != platform::kIOReturnSuccess) return result;
  // This check protects the copy at the end, which takes dataSize bytes from one 32-byte array
  // into another.
  if (output.keyInfo.dataSize > SMCValue::byteCount) return platform::kIOReturnUnsupported;
  value.dataSize = output.keyInfo.dataSize;
  value.dataType = fourCharString(output.keyInfo.dataType);

  // The key stays set in the reused input; only the size and the command change for the second
  // call.
  input.keyInfo.dataSize = value.dataSize;
  input.command = rawValue(SMCCommand::readKey);
  output = {};
  if (platform::IOReturn result = callStructMethod(input, output); result != platform::kIOReturnSuccess) return result;
  if (output.result != 0) {
    SMCLog::write("read(_:)", __LINE__,
                  "❌ Error read：key=" + value.key + ", result=" + std::to_string(output.result));
    return platform::kIOReturnError;
  }
  // Bytes past dataSize keep what the caller had there, which is zeros in a fresh SMCValue.
  std::copy_n(output.bytes.begin(), value.dataSize, value.bytes.begin());
  return platform::kIOReturnSuccess;
}

platform::IOReturn SMC::write(const SMCValue& value) {
  // A size beyond the record's 32 bytes would have the SMC take bytes that were never sent.
  if (!hasFourCharacters(value.key) || value.bytes.size() < SMCValue::byteCount ||
      value.dataSize > SMCValue::byteCount) {
    return platform::kIOReturnBadArgument;
  }
  SMCKeyRecord input{};
  SMCKeyRecord output{};
  input.key = fourCharCode(value.key);
  input.command = rawValue(SMCCommand::writeKey);
  input.keyInfo.dataSize = value.dataSize;
  // All 32 bytes are copied whatever the size; dataSize tells the SMC how many of them count.
  std::copy_n(value.bytes.begin(), SMCValue::byteCount, input.bytes.begin());
  if (platform::IOReturn result = callStructMethod(input, output); result != platform::kIOReturnSuccess) return result;
  if (output.result != 0) {
    SMCLog::write("write(_:)", __LINE__,
                  "❌ Error write：key=" + value.key + ", value=" + SMCLog::byteList(input.bytes) +
                      " result=" + std::to_string(output.result));
    return platform::kIOReturnError;
  }
  return platform::kIOReturnSuccess;
}

}  // namespace helper
