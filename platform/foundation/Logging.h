#pragma once
// The platform's log calls. Each takes the finished message as an argument; there
// is no format string, so a message can never be read as one.

#include <string>
#include <string_view>

#include "platform/foundation/LogSink.h"

namespace platform {

// A unified-log handle, as os_log_create(subsystem, category).
struct OSLog {
  std::string subsystem;
  std::string category;
};

void NSLog(std::string_view message);
void os_log_with_type(const OSLog& log, OSLogType type, std::string_view message);
// Swift's print(): the text and a newline on standard output.
void PrintLine(std::string_view text);

}  // namespace platform
