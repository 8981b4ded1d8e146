/*
 * Passes the SMC client's log lines to QVLog and builds the error texts and byte lists that go
 * into them, keeping no state.
 */
#include "helper/smc/SMCLog.h"

#include <algorithm>

#include "Sources/QVKit/QVLog.h"

namespace helper::SMCLog {

void write(const char* function, int line, const std::string& text) {
  QVKit::QVLog(QVKit::__QVLogStyle::Default, QVKit::QVLogSite{"smc/SMC", function, line}, text);
}

std::string errorText(platform::IOReturn code) {
  const char* text = platform::mach_error_string(code);
  if (text == nullptr) return "unknown error";
  std::string message(text);
  // The cast matters where char is signed: 0xc3 would be negative there and pass as below 0x80.
  bool ascii = std::all_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? message : "unknown error";
}

std::string byteList(std::span<const std::uint8_t> bytes) {
  std::string list = "[";
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (index > 0) list += ", ";
    list += std::to_string(bytes[index]);
  }
  return list + "]";
}

}  // namespace helper::SMCLog
